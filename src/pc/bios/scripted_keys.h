#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <stdexcept>

#include "pc/key_source.h"

namespace pc::bios {

// The program waits for a key that will never come: the script has run out.
class KeysExhausted : public std::runtime_error {
 public:
  KeysExhausted()
      : std::runtime_error("the key script ran out while the program waited for a key") {}
};

// Keys from a script, pressed one at a time at the moments the program waits
// with an empty buffer: when it reads the keyboard, or right after a poll has
// found nothing. So no scripted key is ever typed ahead or drained away.
class ScriptedKeys final : public KeySource {
 public:
  ScriptedKeys() = default;
  explicit ScriptedKeys(std::initializer_list<KeyStroke> keys) : keys_(keys) {}

  void push(KeyStroke key) { keys_.push_back(key); }
  std::size_t remaining() const { return keys_.size(); }

  KeyStroke waitForKey() override;
  std::optional<KeyStroke> keyAfterEmptyPoll() override;

 private:
  KeyStroke next();

  std::deque<KeyStroke> keys_;
};

}  // namespace pc::bios
