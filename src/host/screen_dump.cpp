#include "host/screen_dump.h"

#include <cstdio>

#include "pc/cp437.h"

namespace host {
namespace {

std::string rowText(const ScreenImage& screen, int row) {
  std::string text;
  for (std::uint8_t byte : screen.characters[row]) {
    pc::cp437::appendUtf8(text, byte == 0 ? U' ' : pc::cp437::toUnicode(byte));
  }
  return text;
}

// Escapes what JSON requires; every glyph of code page 437 is left as UTF-8.
std::string jsonString(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

}  // namespace

std::string formatScreenText(const ScreenImage& screen) {
  std::string text;
  for (int row = 0; row < ScreenImage::kRows; ++row) text += rowText(screen, row) + "\n";
  return text;
}

std::string formatScreenJson(const ScreenImage& screen) {
  std::string json = "{\"rows\": [\n";
  for (int row = 0; row < ScreenImage::kRows; ++row) {
    json += "  " + jsonString(rowText(screen, row));
    json += row + 1 < ScreenImage::kRows ? ",\n" : "\n";
  }
  json += "], \"attributes\": [\n";
  for (int row = 0; row < ScreenImage::kRows; ++row) {
    json += "  [";
    for (int column = 0; column < ScreenImage::kColumns; ++column) {
      if (column > 0) json += ",";
      json += std::to_string(screen.attributes[row][column]);
    }
    json += row + 1 < ScreenImage::kRows ? "],\n" : "]\n";
  }
  json += "], \"cursor\": {\"row\": " + std::to_string(screen.cursorRow) +
          ", \"column\": " + std::to_string(screen.cursorColumn) +
          ", \"visible\": " + (screen.cursorVisible ? "true" : "false") +
          ", \"shape\": " + std::to_string(screen.cursorShape) +
          "}, \"mode\": " + std::to_string(screen.mode) +
          ", \"page\": " + std::to_string(screen.page) + "}\n";
  return json;
}

}  // namespace host
