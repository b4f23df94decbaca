/*
 * Turns code page 437 bytes and UTF-8 text into what the terminal can show. A table built on first
 * use holds three forms of each of the 256 bytes: UTF-8, plain ASCII and the VT100 line-drawing
 * name. Screen cells pick one of the three by the terminal's traits, while free text decodes its
 * UTF-8 and shares only the ASCII rules.
 */
#include "host/terminal/glyphs.h"

#include <array>
#include <string>

#include "pc/cp437.h"
#include "pc/utf8.h"

namespace host::terminal {

namespace {

// The order of the tests matters: the plain horizontal and vertical lines are picked out first, so
// the wider range after them can turn the remaining box characters into '+'.
char asciiFor(char32_t codePoint) {
  if (codePoint >= 0x20 && codePoint < 0x7F) return static_cast<char>(codePoint);
  if (codePoint == 0x2500 || codePoint == 0x2550) return '-';
  if (codePoint == 0x2502 || codePoint == 0x2551) return '|';
  if (codePoint >= 0x2500 && codePoint < 0x2580) return '+';
  if ((codePoint >= 0x2580 && codePoint < 0x25A0) || codePoint == 0x25A0) return '#';
  // Latin-1 letters lose their accents.
  static constexpr std::string_view kLatin1 =
      "AAAAAAACEEEEIIIIDNOOOOOxOUUUUYPsaaaaaaaceeeeiiiidnooooo/ouuuuypy";
  // The string is indexed by code point less C0h and must cover C0h to FFh exactly: E9h (e acute)
  // is index 41, an 'e'.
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
    case 0x25B2:
      return '^';
    case 0x25BC:
      return 'v';
    case 0x25C4:
      return '<';
    case 0x25BA:
      return '>';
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

// The VT100 line-drawing name of a code point, or 0. Double and mixed lines
// become single ones, the three shades the one checkerboard the set has.
char lineDrawingFor(char32_t codePoint) {
  struct Name {
    char32_t codePoint;
    char name;
  };
  static constexpr Name kNames[] = {
      {0x2500, 'q'}, {0x2550, 'q'}, {0x2502, 'x'}, {0x2551, 'x'}, {0x250C, 'l'}, {0x2552, 'l'},
      {0x2553, 'l'}, {0x2554, 'l'}, {0x2510, 'k'}, {0x2555, 'k'}, {0x2556, 'k'}, {0x2557, 'k'},
      {0x2514, 'm'}, {0x2558, 'm'}, {0x2559, 'm'}, {0x255A, 'm'}, {0x2518, 'j'}, {0x255B, 'j'},
      {0x255C, 'j'}, {0x255D, 'j'}, {0x251C, 't'}, {0x255E, 't'}, {0x255F, 't'}, {0x2560, 't'},
      {0x2524, 'u'}, {0x2561, 'u'}, {0x2562, 'u'}, {0x2563, 'u'}, {0x252C, 'w'}, {0x2564, 'w'},
      {0x2565, 'w'}, {0x2566, 'w'}, {0x2534, 'v'}, {0x2567, 'v'}, {0x2568, 'v'}, {0x2569, 'v'},
      {0x253C, 'n'}, {0x256A, 'n'}, {0x256B, 'n'}, {0x256C, 'n'}, {0x2591, 'a'}, {0x2592, 'a'},
      {0x2593, 'a'}, {0x25A0, '0'}, {0x2580, '0'}, {0x2584, '0'}, {0x258C, '0'}, {0x2590, '0'},
      {0x00B0, 'f'}, {0x00B1, 'g'}, {0x2219, '~'}, {0x00B7, '~'}, {0x2264, 'y'}, {0x2265, 'z'},
      {0x03C0, '{'}, {0x00A3, '}'}, {0x2666, '`'}, {0x2190, ','}, {0x2192, '+'}, {0x2191, '-'},
      {0x2193, '.'},
  };
  // A linear search will do, as this runs only while the table is built and not for each cell.
  for (const Name& entry : kNames) {
    if (entry.codePoint == codePoint) return entry.name;
  }
  return 0;
}

struct GlyphTable {
  std::array<std::string, 256> unicode;
  std::array<char, 256> ascii{};
  std::array<char, 256> lineDrawing{};

  GlyphTable() {
    for (int byte = 0; byte < 256; ++byte) {
      const char32_t codePoint = pc::cp437::toUnicode(static_cast<std::uint8_t>(byte));
      pc::cp437::appendUtf8(unicode[byte], codePoint);
      ascii[byte] = asciiFor(codePoint);
      lineDrawing[byte] = lineDrawingFor(codePoint);
    }
  }
};

// The table lives until the program ends, so the views that glyphOf returns into its strings stay
// valid.
const GlyphTable& table() {
  static const GlyphTable glyphs;
  return glyphs;
}

}  // namespace

// A line-drawing glyph is a view of the characters behind traits.lineDrawing, not a copy, and must
// not be used once those are gone.
Glyph glyphOf(std::uint8_t character, const OutputTraits& traits) {
  const GlyphTable& glyphs = table();
  if (traits.utf8) return Glyph{glyphs.unicode[character]};
  // acsc lists pairs: the VT100 name, then the byte that draws it here.
  if (const char name = glyphs.lineDrawing[character]; name != 0) {
    const std::string_view pairs = traits.lineDrawing;
    // With the pairs "qqxx", byte B3h (a vertical line, name 'x') matches at 2 and yields the byte
    // at 3. An odd byte at the end is ignored, and a name that is not listed falls through to
    // ASCII.
    for (std::size_t at = 0; at + 1 < pairs.size(); at += 2) {
      if (pairs[at] == name) return Glyph{pairs.substr(at + 1, 1), true};
    }
  }
  return Glyph{std::string_view(&glyphs.ascii[character], 1)};
}

// The result is a bare string that cannot say which bytes need the alternate character set, so
// lines come out in ASCII here even where glyphOf would draw them.
std::string textFor(std::string_view utf8, const OutputTraits& traits) {
  if (traits.utf8) return std::string(utf8);
  std::string text;
  while (!utf8.empty()) {
    const pc::Utf8Sequence sequence = pc::readUtf8(utf8);
    if (sequence.kind != pc::Utf8Sequence::Kind::codePoint) {
      text += '?';
    } else if (sequence.codePoint < 0x80) {
      text += static_cast<char>(sequence.codePoint);  // line breaks too
    } else {
      text += asciiFor(sequence.codePoint);
    }
    // Stepping by the whole sequence gives one '?' for a malformed or cut-off sequence, however
    // many bytes it spans.
    utf8.remove_prefix(sequence.length);
  }
  return text;
}

}  // namespace host::terminal
