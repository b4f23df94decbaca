#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Code page 437, the character set of the PC's text modes.
namespace pc::cp437 {

// The glyph that the display shows for a byte (byte 0 as a blank).
char32_t toUnicode(std::uint8_t byte);

// The byte that shows a code point, if code page 437 has it. The blank is
// always 32, never 0.
std::optional<std::uint8_t> fromUnicode(char32_t codePoint);

void appendUtf8(std::string& out, char32_t codePoint);

// Bytes of code page 437 as UTF-8 text.
std::string toUtf8(std::string_view bytes);

// UTF-8 text as the bytes of code page 437 that show it, as a person's text
// (a path given on the command line) reaches the PC; nothing when the text
// is not UTF-8 or holds a character that code page 437 lacks. Control
// characters have no glyph to be typed as, and are refused too.
std::optional<std::string> fromUtf8(std::string_view text);

}  // namespace pc::cp437
