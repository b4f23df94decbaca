#pragma once

#include <cstdint>
#include <optional>

namespace pc {

// One key as the BIOS keyboard service reports it.
struct KeyStroke {
  std::uint8_t character = 0;
  std::uint8_t scan = 0;

  friend bool operator==(const KeyStroke&, const KeyStroke&) = default;
};

// Where the keyboard's keys come from: a person at a terminal, or a script.
// The BIOS asks only when its buffer is empty, so a source never types ahead
// on its own. An implementation may throw to end the run, for instance when a
// script has run out while the program waits for a key.
class KeySource {
 public:
  virtual ~KeySource() = default;

  // The program reads the keyboard and the buffer is empty: wait for a key.
  virtual KeyStroke waitForKey() = 0;

  // A poll has just found the buffer empty: the key pressed at this moment,
  // if any. Must not keep the host busy when the program polls in a loop.
  virtual std::optional<KeyStroke> keyAfterEmptyPoll() = 0;
};

}  // namespace pc
