#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "host/terminal/key_decoder.h"
#include "host/terminal/output_traits.h"

namespace host::terminal {

// What terminfo and the locale say about the terminal on `fd`.
struct Capabilities {
  OutputTraits output;
  std::string enterScreen;       // smcup: the alternate screen
  std::string leaveScreen;       // rmcup
  std::string keypadOn;          // smkx: the keys send what terminfo lists
  std::string keypadOff;         // rmkx
  std::string resetCursorShape;  // the user's own cursor shape
  std::string bellSequence;
  KeyDecoder::Sequences keys;  // the terminal's key sequences
  // How long a lone Esc waits for the rest of a sequence (ESCDELAY).
  std::chrono::milliseconds escapeDelay = KeyDecoder::kEscapeDelay;
  // In a locale of a single-byte character set, what the terminal's upper
  // bytes stand for; nothing in UTF-8 and in ASCII, whose terminals send
  // UTF-8 if anything.
  std::optional<KeyDecoder::HighBytes> highBytes;
};

// Reads the terminfo entry of $TERM (ncurses). Throws TerminalUnavailable
// when there is none, or when it cannot move the cursor. NO_COLOR set and
// not empty, or an entry without colours, leaves the colours out.
Capabilities loadCapabilities(int fd);

// A capability without its padding ($<5>, $<50/>, $<2*>): delays that only
// real serial terminals needed, which an emulator would print as text.
std::string withoutPadding(std::string_view capability);

// The escape delay that ESCDELAY asks for, in milliseconds as curses
// programs read it: over a slow link the bytes of one key may arrive apart,
// and a longer delay keeps them one key. From 1 to 10,000; anything else,
// or nothing, is the decoder's own delay.
std::chrono::milliseconds escapeDelayOf(const char* value);

// The characters of bytes 80h to FFh in the user's locale, when its
// character set is a single-byte one beyond ASCII (ISO 8859-1, KOI8-R...).
std::optional<KeyDecoder::HighBytes> localeHighBytes();

// Whether the user's locale (LC_ALL, LC_CTYPE, LANG) uses UTF-8; for a
// locale this machine does not have, whether its name says UTF-8.
bool localeIsUtf8();

}  // namespace host::terminal
