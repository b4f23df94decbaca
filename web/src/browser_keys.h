#pragma once

#include <optional>
#include <string_view>

#include "pc/key_source.h"

namespace web {

// A key as the page's keydown event reports it: `key` is the character it
// types or the key's name ("Enter", "ArrowLeft", "F5"), `code` the physical
// key ("KeyC", "Digit1"), in UTF-8.
struct BrowserKey {
  std::string_view key;
  std::string_view code;
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  bool meta = false;
};

// The BIOS key that the event types, with the codes the terminal's decoder
// gives the same key (both go through the terminal's BIOS key table), or
// nothing for a key the PC's keyboard has no code for, which the page leaves
// to the browser: modifiers alone, dead keys, the system key's chords.
std::optional<pc::KeyStroke> biosKeyOf(const BrowserKey& event);

}  // namespace web
