#include "host/keys/bios_keys.h"

#include <array>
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
      return {0x1B, 0x01};  // Esc
    case 0x00:
      return {0x00, 0x03};  // Ctrl+2 (Ctrl+@)
    case 0x1C:
      return {0x1C, 0x2B};  // Ctrl+backslash
    case 0x1D:
      return {0x1D, 0x1B};  // Ctrl+]
    case 0x1E:
      return {0x1E, 0x07};  // Ctrl+6 (Ctrl+^)
    case 0x1F:
      return {0x1F, 0x0C};  // Ctrl+- (Ctrl+_)
    default:
      break;
  }
  // Ctrl+A .. Ctrl+Z carry the letter's scan code.
  return *withCtrl(static_cast<std::uint8_t>('a' + byte - 1));
}

}  // namespace

pc::KeyStroke fromAscii(std::uint8_t byte) {
  if (byte == 0x7F) return {0x08, 0x0E};
  if (byte < 0x20) return control(byte);
  return {byte, scanOf(byte)};
}

std::optional<pc::KeyStroke> withCtrl(std::uint8_t letter) {
  if (letter >= 'A' && letter <= 'Z') letter = static_cast<std::uint8_t>(letter - 'A' + 'a');
  if (letter < 'a' || letter > 'z') return std::nullopt;
  return pc::KeyStroke{static_cast<std::uint8_t>(letter - 'a' + 1), scanOf(letter)};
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

pc::KeyStroke named(Named key, Modifiers held) {
  const int index = static_cast<int>(key);
  if (key <= Named::F12) return {0x00, functionScan(index, held)};
  const CursorKey& codes = kCursorKeys[index - static_cast<int>(Named::Home)];
  // Shift with a grey cursor key reports the plain key.
  const std::uint8_t scan = held.alt ? codes.alt : held.ctrl ? codes.ctrl : codes.normal;
  return {0x00, scan};
}

}  // namespace host::keys
