#include "host/terminal/cell_style.h"

#include "pc/bios/attribute_look.h"

namespace host::terminal {

namespace {

// The BIOS orders its colours blue, green, red; ANSI red, green, blue.
int ansiColour(int bios) {
  return (bios & 0x0A) | ((bios & 1) << 2) | ((bios & 4) >> 2);
}

void appendNumber(std::string& out, bool& first, int value) {
  out += first ? "" : ";";
  out += std::to_string(value);
  first = false;
}

}  // namespace

Style styleOf(std::uint8_t attribute, bool monochrome) {
  const pc::bios::AttributeLook look = pc::bios::attributeLook(attribute, monochrome);
  return Style{look.foreground, look.background, look.underline};
}

void appendStyleChange(std::string& out, const std::optional<Style>& from, const Style& to,
                       int colors) {
  if (from && *from == to) return;
  const bool sixteen = colors >= 16;
  const bool coloured = colors > 0;
  // What an SGR 0 leaves: no bold, no underline, no reverse.
  const Style reset{};
  const Style& before = from ? *from : reset;
  const std::size_t start = out.size();
  out += "\x1b[";
  bool first = true;
  if (!from) appendNumber(out, first, 0);
  const int foreground = ansiColour(to.foreground & 7);
  const bool bright = (to.foreground & 8) != 0;
  const bool wasBright = (before.foreground & 8) != 0;
  if (!sixteen && bright != wasBright) appendNumber(out, first, bright ? 1 : 22);
  if (coloured && (!from || from->foreground != to.foreground)) {
    appendNumber(out, first, (sixteen && bright ? 90 : 30) + foreground);
  }
  if (coloured && (!from || from->background != to.background)) {
    appendNumber(out, first, 40 + ansiColour(to.background));
  }
  if (before.underline != to.underline) appendNumber(out, first, to.underline ? 4 : 24);
  if (before.reverse != to.reverse) appendNumber(out, first, to.reverse ? 7 : 27);
  // Without colours two styles can differ only in what is not sent.
  if (first) {
    out.resize(start);
    return;
  }
  out += 'm';
}

}  // namespace host::terminal
