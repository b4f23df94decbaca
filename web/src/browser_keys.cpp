#include "browser_keys.h"

#include <array>
#include <utility>

#include "host/keys/bios_keys.h"
#include "pc/cp437.h"
#include "pc/utf8.h"

namespace web {

namespace bios_keys = host::keys;

namespace {

using Named = bios_keys::Named;

// The browser's names of the keys that type no character.
constexpr std::array<std::pair<std::string_view, Named>, 22> kNamedKeys{{
    {"F1", Named::F1},
    {"F2", Named::F2},
    {"F3", Named::F3},
    {"F4", Named::F4},
    {"F5", Named::F5},
    {"F6", Named::F6},
    {"F7", Named::F7},
    {"F8", Named::F8},
    {"F9", Named::F9},
    {"F10", Named::F10},
    {"F11", Named::F11},
    {"F12", Named::F12},
    {"Home", Named::Home},
    {"ArrowUp", Named::Up},
    {"PageUp", Named::PgUp},
    {"ArrowLeft", Named::Left},
    {"ArrowRight", Named::Right},
    {"End", Named::End},
    {"ArrowDown", Named::Down},
    {"PageDown", Named::PgDn},
    {"Insert", Named::Ins},
    {"Delete", Named::Del},
}};

// The ASCII bytes that the keys with a fixed byte send.
constexpr std::array<std::pair<std::string_view, std::uint8_t>, 4> kControlKeys{{
    {"Enter", 0x0D},
    {"Escape", 0x1B},
    {"Tab", 0x09},
    {"Backspace", 0x08},
}};

// The one code point of a key that types a character, or nothing.
std::optional<char32_t> singleCodePoint(std::string_view text) {
  std::size_t at = 0;
  const auto codePoint = pc::decodeUtf8(text, at);
  if (!codePoint || at != text.size()) return std::nullopt;
  return codePoint;
}

// The ASCII character of the physical key, unshifted, for Alt chords: the
// character typed with Alt held depends on the layout (and on a Mac is a
// different letter altogether), but the BIOS code depends on the key.
std::optional<std::uint8_t> keyCharacter(std::string_view code) {
  if (code.size() == 4 && code.starts_with("Key") && code[3] >= 'A' && code[3] <= 'Z') {
    return static_cast<std::uint8_t>(code[3] - 'A' + 'a');
  }
  if (code.size() == 6 && code.starts_with("Digit") && code[5] >= '0' && code[5] <= '9') {
    return static_cast<std::uint8_t>(code[5]);
  }
  if (code == "Minus") return '-';
  if (code == "Equal") return '=';
  return std::nullopt;
}

// Ctrl with a character key sends the control byte a terminal sends for it.
std::optional<std::uint8_t> controlByte(char32_t character) {
  if (character >= 'a' && character <= 'z') return static_cast<std::uint8_t>(character - 'a' + 1);
  if (character >= 'A' && character <= 'Z') return static_cast<std::uint8_t>(character - 'A' + 1);
  switch (character) {
    case '@':
    case '2':
      return 0x00;
    case '[':
      return 0x1B;
    case '\\':
      return 0x1C;
    case ']':
      return 0x1D;
    case '^':
    case '6':
      return 0x1E;
    case '_':
    case '-':
      return 0x1F;
    default:
      return std::nullopt;
  }
}

}  // namespace

std::optional<pc::KeyStroke> biosKeyOf(const BrowserKey& event) {
  if (event.meta) return std::nullopt;
  const bios_keys::Modifiers held{event.shift, event.alt, event.ctrl};
  for (const auto& [name, key] : kNamedKeys) {
    if (event.key == name) return bios_keys::named(key, held);
  }
  for (const auto& [name, byte] : kControlKeys) {
    if (event.key != name) continue;
    if (byte == 0x09 && event.shift) return bios_keys::kBackTab;
    return bios_keys::fromAscii(byte);
  }
  const auto character = singleCodePoint(event.key);
  if (!character) return std::nullopt;
  // Ctrl with Alt is how some systems report AltGr, which types a character.
  const bool altGr = event.ctrl && event.alt;
  if (event.alt && !altGr) {
    if (const auto key = keyCharacter(event.code)) return bios_keys::withAlt(*key);
    return std::nullopt;
  }
  if (event.ctrl && !altGr) {
    if (const auto byte = controlByte(*character)) return bios_keys::fromAscii(*byte);
    return std::nullopt;
  }
  if (*character < 0x80) return bios_keys::fromAscii(static_cast<std::uint8_t>(*character));
  if (const auto byte = pc::cp437::fromUnicode(*character)) return pc::KeyStroke{*byte, 0};
  return std::nullopt;
}

}  // namespace web
