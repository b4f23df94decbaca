#pragma once

#include <cstdint>
#include <optional>

#include "pc/key_source.h"

// BIOS keyboard codes (character and scan code, as INT 16h reports them) of
// the keys a terminal can send, for a US keyboard layout.
namespace host::terminal::bios_keys {

// Keys that have no character code; their scan codes.
enum class Named : std::uint8_t {
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  Home,
  Up,
  PgUp,
  Left,
  Right,
  End,
  Down,
  PgDn,
  Ins,
  Del,
};

struct Modifiers {
  bool shift = false;
  bool alt = false;
  bool ctrl = false;
};

// An ASCII byte as typed: printable characters with their key's scan code,
// control bytes as Ctrl+key, 8 and 127 as Backspace, CR and LF as Enter.
pc::KeyStroke fromAscii(std::uint8_t byte);

// Alt held with the key that types this ASCII character: letters, digits,
// '-' and '='. Nothing for the rest, which only the enhanced BIOS reports.
std::optional<pc::KeyStroke> withAlt(std::uint8_t byte);

// A named key with modifiers. When several are held, Alt wins over Ctrl and
// Ctrl over Shift, as in the BIOS. The grey cursor keys report character 0,
// the form the non-enhanced BIOS gives them.
pc::KeyStroke named(Named key, Modifiers modifiers = {});

// Shift+Tab.
inline constexpr pc::KeyStroke kBackTab{0x00, 0x0F};

}  // namespace host::terminal::bios_keys
