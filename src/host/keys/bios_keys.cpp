#include "host/keys/bios_keys.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "pc/scan_codes.h"

namespace host::keys {

namespace {

// Each row of a US keyboard: the unshifted and the shifted character of each
// key, from the key with this first scan code on.
struct KeyRow {
  std::uint8_t firstScan;
  std::string_view normal;
  std::string_view shifted;
};

constexpr std::array<KeyRow, 4> kRows = {{
    {0x02, "1234567890-=", "!@#$%^&*()_+"},
    {0x10, "qwertyuiop[]", "QWERTYUIOP{}"},
    {0x1E, "asdfghjkl;'`", "ASDFGHJKL:\"~"},
    {0x2B, "\\zxcvbnm,./", "|ZXCVBNM<>?"},
}};

constexpr std::uint8_t kSpaceScan = 0x39;

std::uint8_t scanOf(std::uint8_t character) {
  if (character == ' ') return kSpaceScan;
  for (const KeyRow& row : kRows) {
    for (std::string_view keys : {row.normal, row.shifted}) {
      const auto at = keys.find(static_cast<char>(character));
      if (at != std::string_view::npos) return static_cast<std::uint8_t>(row.firstScan + at);
    }
  }
  return 0;
}

pc::KeyStroke control(std::uint8_t byte) {
  switch (byte) {
    case 0x08:
      return {0x08, 0x0E};  // Backspace (or Ctrl+H)
    case 0x09:
      return {0x09, 0x0F};  // Tab
    case 0x0A:
    case 0x0D:
      return {0x0D, 0x1C};  // Enter, as CR or LF
    case 0x1B:
      return {0x1B, 0x01};  // Esc (or Ctrl+[)
    case 0x00:
      return *withCtrl('2');  // Ctrl+2 (Ctrl+@)
    case 0x1C:
      return *withCtrl('\\');
    case 0x1D:
      return *withCtrl(']');
    case 0x1E:
      return *withCtrl('6');  // Ctrl+^
    case 0x1F:
      return *withCtrl('-');  // Ctrl+_
    default:
      break;
  }
  // Ctrl+A .. Ctrl+Z carry the letter's scan code.
  return *withCtrl(static_cast<std::uint8_t>('a' + byte - 1));
}

// The keys other than letters that have a control character with Ctrl.
struct CtrlKey {
  std::uint8_t key;
  std::uint8_t character;
};
constexpr std::array<CtrlKey, 6> kCtrlKeys = {{
    {'2', 0x00},
    {'6', 0x1E},
    {'-', 0x1F},
    {'[', 0x1B},
    {'\\', 0x1C},
    {']', 0x1D},
}};

}  // namespace

pc::KeyStroke fromAscii(std::uint8_t byte) {
  if (byte == 0x7F) return {0x08, 0x0E};
  if (byte < 0x20) return control(byte);
  return {byte, scanOf(byte)};
}

std::optional<pc::KeyStroke> withCtrl(std::uint8_t key) {
  if (key >= 'A' && key <= 'Z') key = static_cast<std::uint8_t>(key - 'A' + 'a');
  if (key >= 'a' && key <= 'z') {
    return pc::KeyStroke{static_cast<std::uint8_t>(key - 'a' + 1), scanOf(key)};
  }
  for (const CtrlKey& ctrl : kCtrlKeys) {
    if (ctrl.key == key) return pc::KeyStroke{ctrl.character, scanOf(key)};
  }
  return std::nullopt;
}

std::optional<pc::KeyStroke> withAlt(std::uint8_t byte) {
  if (byte >= 'A' && byte <= 'Z') byte = static_cast<std::uint8_t>(byte - 'A' + 'a');
  if (byte >= 'a' && byte <= 'z') return pc::KeyStroke{0x00, scanOf(byte)};
  // Alt with the top row moves its scan codes up by 76h: Alt+1 is 78h.
  if ((byte >= '0' && byte <= '9') || byte == '-' || byte == '=') {
    return pc::KeyStroke{0x00, static_cast<std::uint8_t>(scanOf(byte) + 0x76)};
  }
  return std::nullopt;
}

namespace {

// Esc .. Space in the order of CharacterKey: what each reports alone and
// with each modifier; F0h is the character by which the BIOS keeps the
// enhanced keys that have a scan code of their own.
struct CharacterCodes {
  pc::KeyStroke normal, shift, ctrl;
  std::optional<pc::KeyStroke> alt;
};
constexpr std::array<CharacterCodes, 5> kCharacterKeys = {{
    {{0x1B, 0x01}, {0x1B, 0x01}, {0x1B, 0x01}, pc::KeyStroke{0xF0, 0x01}},
    {{0x08, 0x0E}, {0x08, 0x0E}, {0x7F, 0x0E}, pc::KeyStroke{0xF0, 0x0E}},
    {{0x09, 0x0F}, kBackTab, {0x00, 0x94}, std::nullopt},
    {{0x0D, 0x1C}, {0x0D, 0x1C}, {0x0A, 0x1C}, std::nullopt},
    {{0x20, 0x39}, {0x20, 0x39}, {0x20, 0x39}, pc::KeyStroke{0x20, 0x39}},
}};

struct CursorKey {
  std::uint8_t normal, ctrl, alt;
};

// Home .. Del in the order of Named; the Ctrl and Alt codes of the grey keys.
constexpr std::array<CursorKey, 10> kCursorKeys = {{
    {pc::scan_code::home, 0x77, 0x97},
    {pc::scan_code::up, 0x8D, 0x98},
    {pc::scan_code::pgUp, 0x84, 0x99},
    {pc::scan_code::left, 0x73, 0x9B},
    {pc::scan_code::right, 0x74, 0x9D},
    {pc::scan_code::end, 0x75, 0x9F},
    {pc::scan_code::down, 0x91, 0xA0},
    {pc::scan_code::pgDn, 0x76, 0xA1},
    {pc::scan_code::ins, 0x92, 0xA2},
    {pc::scan_code::del, 0x93, 0xA3},
}};

std::uint8_t functionScan(int index, Modifiers held) {
  if (index >= 10) {  // F11, F12
    const int base = held.alt ? 0x8B : held.ctrl ? 0x89 : held.shift ? 0x87 : 0x85;
    return static_cast<std::uint8_t>(base + index - 10);
  }
  const int base = held.alt ? 0x68 : held.ctrl ? 0x5E : held.shift ? 0x54 : 0x3B;
  return static_cast<std::uint8_t>(base + index);
}

}  // namespace

std::optional<pc::KeyStroke> withModifiers(CharacterKey key, Modifiers held) {
  const CharacterCodes& codes = kCharacterKeys[static_cast<std::size_t>(key)];
  if (held.alt) return codes.alt;
  if (held.ctrl) return codes.ctrl;
  return held.shift ? codes.shift : codes.normal;
}

pc::KeyStroke named(Named key, Modifiers held) {
  const int index = static_cast<int>(key);
  if (key <= Named::F12) return {0x00, functionScan(index, held)};
  const CursorKey& codes = kCursorKeys[index - static_cast<int>(Named::Home)];
  // Shift with a grey cursor key reports the plain key.
  const std::uint8_t scan = held.alt ? codes.alt : held.ctrl ? codes.ctrl : codes.normal;
  return {0x00, scan};
}

}  // namespace host::keys
