#pragma once

#include <cstdint>
#include <optional>

#include "pc/key_source.h"

// BIOS keyboard codes (character and scan code, as INT 16h reports them) of
// the keys of a US keyboard: the one table of them for every front end that
// turns keys into BIOS codes (the terminal's decoder, the key scripts and the
// web page), so that a key types the same codes whichever way it came.
namespace host::keys {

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

// Keys that type a character of their own, which a terminal sends as one
// byte whatever is held, but for which the PC's keyboard has codes of their
// own with Shift, Ctrl or Alt.
enum class CharacterKey : std::uint8_t { Esc, Backspace, Tab, Enter, Space };

// An ASCII byte as typed: printable characters with their key's scan code,
// control bytes as Ctrl+key, 8 and 127 as Backspace, CR and LF as Enter.
pc::KeyStroke fromAscii(std::uint8_t byte);

// Ctrl held with the key that types this ASCII character, unshifted: a
// letter (either case) gives its control character, 1 to 26, with the
// letter's scan code, as a keyboard reports Ctrl+H apart from Backspace and
// Ctrl+M apart from Enter; 2, 6, -, [, \ and ] give the control characters
// 00h, 1Eh, 1Fh, 1Bh, 1Ch and 1Dh with their own keys' scan codes (Ctrl+[
// apart from Esc). Nothing for the rest, which have no Ctrl code.
std::optional<pc::KeyStroke> withCtrl(std::uint8_t key);

// Alt held with the key that types this ASCII character: letters, digits,
// '-' and '='. Nothing for the rest, which only the enhanced BIOS reports.
std::optional<pc::KeyStroke> withAlt(std::uint8_t byte);

// A named key with modifiers. When several are held, Alt wins over Ctrl and
// Ctrl over Shift, as in the BIOS. The grey cursor keys report character 0,
// the form the non-enhanced BIOS gives them.
pc::KeyStroke named(Named key, Modifiers modifiers = {});

// A key that types a character, with modifiers (Alt wins over Ctrl, Ctrl
// over Shift): Shift+Tab 0F00, Ctrl+Enter 1C0A, Ctrl+Backspace 0E7F, and
// Ctrl+Tab 9400, Alt+Esc 01F0 and Alt+Backspace 0EF0, which only the
// enhanced BIOS functions return. Nothing for Alt+Tab and Alt+Enter, which
// have no code.
std::optional<pc::KeyStroke> withModifiers(CharacterKey key, Modifiers held);

// Shift+Tab.
inline constexpr pc::KeyStroke kBackTab{0x00, 0x0F};

}  // namespace host::keys
