// Build-time tool: turns the console fonts' VGA sets (PSF version 1 files,
// gzip-compressed, with a Unicode table) into the renderer's glyph tables in
// code page 437 order, so that the program needs no font file when it runs.
//
//   make_font_table OUT.cpp 16=FONT,FONT... 14=FONT,... 8=FONT,...
//
// For each height the fonts are searched in the order given; the first that
// draws a character's code point supplies its glyph. A glyph that no font of
// a smaller height has is the 16-line glyph with rows dropped evenly, so
// heights are listed from 16 down.

#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "pc/cp437.h"

namespace {

constexpr int kCharacters = 256;

struct PsfFont {
  int height = 0;
  std::vector<std::uint8_t> glyphs;          // height bytes per glyph
  std::map<char32_t, int> glyphOfCodePoint;  // from the Unicode table
};

std::vector<std::uint8_t> readGzip(const std::string& path) {
  gzFile file = gzopen(path.c_str(), "rb");
  if (file == nullptr) throw std::runtime_error(path + ": cannot be opened");
  std::vector<std::uint8_t> data;
  std::uint8_t buffer[65536];
  int got = 0;
  while ((got = gzread(file, buffer, sizeof buffer)) > 0)
    data.insert(data.end(), buffer, buffer + got);
  gzclose(file);
  if (got < 0) throw std::runtime_error(path + ": cannot be read");
  return data;
}

PsfFont loadPsf1(const std::string& path) {
  constexpr std::uint8_t kMagic0 = 0x36, kMagic1 = 0x04;
  constexpr std::uint8_t kMode512 = 0x01, kModeHasTable = 0x02;
  const std::vector<std::uint8_t> data = readGzip(path);
  if (data.size() < 4 || data[0] != kMagic0 || data[1] != kMagic1) {
    throw std::runtime_error(path + ": not a PSF version 1 font");
  }
  const std::uint8_t mode = data[2];
  PsfFont font;
  font.height = data[3];
  const int count = (mode & kMode512) != 0 ? 512 : 256;
  const std::size_t tableAt = 4 + static_cast<std::size_t>(count) * font.height;
  if ((mode & kModeHasTable) == 0 || data.size() < tableAt) {
    throw std::runtime_error(path + ": no Unicode table or too short");
  }
  font.glyphs.assign(data.begin() + 4, data.begin() + static_cast<std::ptrdiff_t>(tableAt));
  std::size_t at = tableAt;
  for (int glyph = 0; glyph < count && at + 1 < data.size(); at += 2) {
    const char32_t entry = data[at] | (data[at + 1] << 8);
    if (entry == 0xFFFF) {
      ++glyph;
    } else if (entry != 0xFFFE) {  // FFFEh starts sequences, which are not needed
      font.glyphOfCodePoint.emplace(entry, glyph);
    }
  }
  return font;
}

// The fonts draw these two triangles under the code points of the solid
// pointers, which code page 437's table does not name.
char32_t alternativeOf(char32_t codePoint) {
  switch (codePoint) {
    case U'\u25BA':
      return U'\u25B6';
    case U'\u25C4':
      return U'\u25C0';
    default:
      return 0;
  }
}

bool isBlank(std::uint8_t character) {
  return character == 0 || character == 0x20 || character == 0xFF;
}

// The rows of one glyph of the given height, or nothing when no font has it.
std::vector<std::uint8_t> findGlyph(const std::vector<PsfFont>& fonts, std::uint8_t character) {
  const char32_t codePoint = pc::cp437::toUnicode(character);
  for (const char32_t wanted : {codePoint, alternativeOf(codePoint)}) {
    if (wanted == 0) continue;
    for (const PsfFont& font : fonts) {
      const auto found = font.glyphOfCodePoint.find(wanted);
      if (found == font.glyphOfCodePoint.end()) continue;
      const auto begin = font.glyphs.begin() + found->second * font.height;
      return {begin, begin + font.height};
    }
  }
  return {};
}

std::vector<std::uint8_t> squeezed(const std::vector<std::uint8_t>& rows, int height) {
  std::vector<std::uint8_t> out(height);
  for (int line = 0; line < height; ++line) out[line] = rows[line * rows.size() / height];
  return out;
}

std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t at; (at = text.find(separator, start)) != std::string::npos; start = at + 1) {
    parts.push_back(text.substr(start, at - start));
  }
  parts.push_back(text.substr(start));
  return parts;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    if (argc < 3) throw std::runtime_error("usage: make_font_table OUT.cpp HEIGHT=FONT,... ...");
    std::string out =
        "// Made at build time by make_font_table from the console fonts' VGA sets.\n"
        "#include \"host/picture/font.h\"\n\nnamespace host::picture {\nnamespace {\n";
    std::map<int, std::vector<std::uint8_t>> tables;
    std::vector<std::uint8_t> tallest;  // the 16-line table, for rows dropped evenly
    for (int arg = 2; arg < argc; ++arg) {
      const std::string group = argv[arg];
      const auto equals = group.find('=');
      const int height = std::stoi(group.substr(0, equals));
      std::vector<PsfFont> fonts;
      for (const std::string& path : split(group.substr(equals + 1), ',')) {
        fonts.push_back(loadPsf1(path));
        if (fonts.back().height != height) throw std::runtime_error(path + ": wrong height");
      }
      std::vector<std::uint8_t>& table = tables[height];
      table.assign(static_cast<std::size_t>(kCharacters) * height, 0);
      for (int character = 0; character < kCharacters; ++character) {
        const auto byte = static_cast<std::uint8_t>(character);
        if (isBlank(byte)) continue;
        std::vector<std::uint8_t> rows = findGlyph(fonts, byte);
        if (rows.empty() && !tallest.empty()) {
          rows = squeezed({tallest.begin() + character * 16, tallest.begin() + character * 16 + 16},
                          height);
        }
        if (rows.empty()) {
          throw std::runtime_error("no glyph for character " + std::to_string(character) +
                                   " at height " + std::to_string(height));
        }
        std::copy(rows.begin(), rows.end(), table.begin() + character * height);
      }
      if (height == 16) tallest = table;
      out += "const std::uint8_t kRows" + std::to_string(height) + "[] = {";
      for (std::size_t i = 0; i < table.size(); ++i) {
        out += (i % 16 == 0 ? "\n   " : "") + std::string(" ") + std::to_string(table[i]) + ",";
      }
      out += "\n};\n";
    }
    out += "}  // namespace\n\nconst Font& fontOfHeight(int height) {\n";
    for (const auto& [height, table] : tables) {
      const std::string h = std::to_string(height);
      out += "  static const Font font" + h + "{" + h + ", kRows" + h + "};\n";
      out += "  if (height == " + h + ") return font" + h + ";\n";
    }
    out += "  return font16;\n}\n\n}  // namespace host::picture\n";
    std::ofstream(argv[1], std::ios::binary) << out;
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "make_font_table: %s\n", error.what());
    return 1;
  }
}
