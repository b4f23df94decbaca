#pragma once

#include <cstdint>

#include "pc/key_source.h"
#include "pc/machine.h"

namespace input {

// A key in one integer: 1 to 255 the character code, a negative value the
// negated scan code of a key whose character code is 0, 0 for a key that
// reports both as 0.
using KeyCode = std::int16_t;

// The KeyCodes the installer's screens act on; letters are their own
// character codes ('Y', 'n').
namespace key {
inline constexpr KeyCode enter = 13;
inline constexpr KeyCode escape = 27;
}  // namespace key

// The KeyCode of a key as the BIOS reports it.
KeyCode ToKeyCode(const pc::KeyStroke& key);

// Empties the keyboard buffer, then waits for one fresh key.
KeyCode WaitKey(pc::Machine& machine);

}  // namespace input
