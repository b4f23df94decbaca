#include "host/terminal/glyphs.h"

#include <array>
#include <string>

#include "pc/cp437.h"

namespace host::terminal {

namespace {

char asciiFor(char32_t codePoint) {
  if (codePoint >= 0x20 && codePoint < 0x7F) return static_cast<char>(codePoint);
  if (codePoint == 0x2500 || codePoint == 0x2550) return '-';
  if (codePoint == 0x2502 || codePoint == 0x2551) return '|';
  if (codePoint >= 0x2500 && codePoint < 0x2580) return '+';
  if ((codePoint >= 0x2580 && codePoint < 0x25A0) || codePoint == 0x25A0) return '#';
  // Latin-1 letters lose their accents.
  static constexpr std::string_view kLatin1 =
      "AAAAAAACEEEEIIIIDNOOOOOxOUUUUYPsaaaaaaaceeeeiiiidnooooo/ouuuuypy";
  static_assert(kLatin1.size() == 64);
  if (codePoint >= 0xC0 && codePoint <= 0xFF) return kLatin1[codePoint - 0xC0];
  switch (codePoint) {
    case 0x00A0:
      return ' ';
    case 0x2190:
      return '<';
    case 0x2191:
      return '^';
    case 0x2192:
      return '>';
    case 0x2193:
      return 'v';
    case 0x2022:
    case 0x2219:
    case 0x00B7:
      return '*';
    case 0x00AB:
      return '<';
    case 0x00BB:
      return '>';
    case 0x00B1:
      return '+';
    case 0x2264:
      return '<';
    case 0x2265:
      return '>';
    default:
      return '?';
  }
}

struct GlyphTable {
  std::array<std::string, 256> unicode;
  std::array<char, 256> ascii{};

  GlyphTable() {
    for (int byte = 0; byte < 256; ++byte) {
      const char32_t codePoint = pc::cp437::toUnicode(static_cast<std::uint8_t>(byte));
      pc::cp437::appendUtf8(unicode[byte], codePoint);
      ascii[byte] = asciiFor(codePoint);
    }
  }
};

const GlyphTable& table() {
  static const GlyphTable glyphs;
  return glyphs;
}

}  // namespace

std::string_view glyph(std::uint8_t character, bool utf8) {
  const GlyphTable& glyphs = table();
  if (utf8) return glyphs.unicode[character];
  return std::string_view(&glyphs.ascii[character], 1);
}

}  // namespace host::terminal
