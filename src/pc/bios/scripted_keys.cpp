#include "pc/bios/scripted_keys.h"

namespace pc::bios {

KeyStroke ScriptedKeys::next() {
  if (keys_.empty()) throw KeysExhausted();
  const KeyStroke key = keys_.front();
  keys_.pop_front();
  return key;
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
