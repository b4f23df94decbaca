#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "pc/bios/scripted_keys.h"

namespace host {

// The longest key script, in bytes: far beyond any run a person would
// script, and a bound on what an endless file can make the program hold.
inline constexpr std::size_t kMaxKeyScriptBytes = 1024 * 1024;

// Turns the text of --keys or --keys-file into the keys it types, in order.
//
// Each character types itself (UTF-8, mapped to code page 437, with the scan
// code of its key on a US keyboard, or 0 where no key has it); {Name} types a
// named key, names without regard to case: Enter, Esc, Tab, Backspace, Space,
// Left, Right, Up, Down, Home, End, PgUp, PgDn, Ins, Del, F1..F12,
// Alt+A..Alt+Z, Ctrl+A..Ctrl+Z and "Char N" (character code N, scan code 0).
// "{{" types "{". Line breaks type nothing. "{Ahead}" makes the one key
// after it a key typed while the program is busy (pc::bios::Typed::Ahead).
// Throws UsageError naming an unknown name, a character code number beyond
// 255, a character code page 437 lacks, a malformed brace, an {Ahead}
// without its key or a script longer than kMaxKeyScriptBytes.
std::vector<pc::bios::ScriptedKey> parseKeyScript(std::string_view script);

}  // namespace host
