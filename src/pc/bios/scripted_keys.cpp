#include "pc/bios/scripted_keys.h"

namespace pc::bios {

ScriptedKeys::ScriptedKeys(std::initializer_list<KeyStroke> keys) {
  for (const KeyStroke& key : keys) push(key);
}

KeyStroke ScriptedKeys::next() {
  if (keys_.empty()) throw KeysExhausted(used_);
  const KeyStroke key = keys_.front().key;
  keys_.pop_front();
  ++used_;
  return key;
}

// The key before an Ahead key has always entered by the time it is at the
// front, so it enters at the next request: the one after the request that
// took its predecessor.
std::optional<KeyStroke> ScriptedKeys::keyTypedMeanwhile(TypingMoment) {
  if (keys_.empty() || keys_.front().typed != Typed::Ahead) return std::nullopt;
  return next();
}

KeyStroke ScriptedKeys::waitForKey() {
  return next();
}

// A program that polls in a loop waits just as surely as one that reads, so
// an empty script ends the run here too instead of letting the loop spin.
std::optional<KeyStroke> ScriptedKeys::keyAfterEmptyPoll() {
  return next();
}

}  // namespace pc::bios
