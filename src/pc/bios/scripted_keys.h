#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <stdexcept>

#include "pc/key_source.h"

namespace pc::bios {

// The program waits for a key that will never come: the script has run out,
// after `keysUsed` keys.
class KeysExhausted : public std::runtime_error {
 public:
  explicit KeysExhausted(std::size_t used = 0)
      : std::runtime_error("the key script ran out while the program waited for a key"),
        keysUsed(used) {}

  std::size_t keysUsed;
};

// When a scripted key enters the keyboard buffer.
enum class Typed {
  // When the program waits with the buffer empty: it reads the keyboard, or
  // a poll has just found nothing. Such a key is never drained away.
  WhenAwaited,
  // At the first request after the key before it entered the buffer, as a
  // key typed while the program is busy: a drain throws it away.
  Ahead,
};

struct ScriptedKey {
  KeyStroke key;
  Typed typed = Typed::WhenAwaited;

  friend bool operator==(const ScriptedKey&, const ScriptedKey&) = default;
};

// Keys from a script, in order, each pressed at the moment its Typed says.
class ScriptedKeys final : public KeySource {
 public:
  ScriptedKeys() = default;
  explicit ScriptedKeys(std::initializer_list<KeyStroke> keys);

  void push(KeyStroke key, Typed typed = Typed::WhenAwaited) { keys_.push_back({key, typed}); }
  std::size_t remaining() const { return keys_.size(); }

  std::optional<KeyStroke> keyTypedMeanwhile(TypingMoment) override;
  KeyStroke waitForKey() override;
  std::optional<KeyStroke> keyAfterEmptyPoll() override;

 private:
  KeyStroke next();

  std::deque<ScriptedKey> keys_;
  std::size_t used_ = 0;
};

}  // namespace pc::bios
