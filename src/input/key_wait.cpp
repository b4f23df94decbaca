#include "input/key_wait.h"

#include "screen/bios_requests.h"

namespace input {

namespace bios = screen::bios;

KeyCode ToKeyCode(const pc::KeyStroke& key) {
  if (key.character != 0) return static_cast<KeyCode>(key.character);
  return static_cast<KeyCode>(-static_cast<int>(key.scan));
}

KeyCode WaitKey(pc::Machine& machine) {
  // Keys typed before the question was shown must not answer it.
  while (bios::KeyWaiting(machine)) bios::ReadKey(machine);
  return ToKeyCode(bios::ReadKey(machine));
}

}  // namespace input
