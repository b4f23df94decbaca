/*
 * Formats a screen snapshot either as plain lines of text or as a single JSON object. Both are
 * built up in a string and returned whole, with the JSON keeping each screen row on its own line.
 */
#include "host/screen_dump.h"

#include <cstdio>

namespace host {
namespace {

// Escapes what JSON requires; every glyph of code page 437 is left as UTF-8.
std::string jsonString(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    // Where char is signed, the bytes of a UTF-8 glyph are negative and would pass the test for
    // control bytes below; the unsigned value keeps them out of it.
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

std::string formatScreenText(const pc::bios::ScreenSnapshot& screen) {
  std::string text;
  for (int row = 0; row < pc::bios::ScreenSnapshot::kRows; ++row) text += screen.rows[row] + "\n";
  return text;
}

std::string formatScreenJson(const pc::bios::ScreenSnapshot& screen) {
  std::string json = "{\"rows\": [\n";
  for (int row = 0; row < pc::bios::ScreenSnapshot::kRows; ++row) {
    json += "  " + jsonString(screen.rows[row]);
    // JSON allows no comma after the last element, so the final row gets only the newline.
    json += row + 1 < pc::bios::ScreenSnapshot::kRows ? ",\n" : "\n";
  }
  json += "], \"attributes\": [\n";
  for (int row = 0; row < pc::bios::ScreenSnapshot::kRows; ++row) {
    json += "  [";
    for (int column = 0; column < pc::bios::ScreenSnapshot::kColumns; ++column) {
      if (column > 0) json += ",";
      // Attributes are written in decimal: 1Fh appears as 31.
      json += std::to_string(screen.attributes[row][column]);
    }
    json += row + 1 < pc::bios::ScreenSnapshot::kRows ? "],\n" : "]\n";
  }
  json += "], \"cursor\": {\"row\": " + std::to_string(screen.cursor.row) +
          ", \"column\": " + std::to_string(screen.cursor.column) +
          ", \"visible\": " + (screen.cursor.visible ? "true" : "false") +
          ", \"shape\": " + std::to_string(screen.cursor.shape) +
          "}, \"mode\": " + std::to_string(screen.mode) +
          ", \"page\": " + std::to_string(screen.page) + "}\n";
  return json;
}

}  // namespace host
