#pragma once

#include <optional>

#include "pc/key_source.h"
#include "pc/machine.h"

namespace pc::bios {

// INT 16h, functions 00h (read a key) and 01h (is a key waiting), over the
// BIOS's ring buffer in the data area. A person or a script (the KeySource)
// presses a key only when the program waits with the buffer empty; tests put
// keys there beforehand with typeAhead.
class Keyboard {
 public:
  static constexpr int kCapacity = 15;

  Keyboard(Machine& machine, KeySource& source);
  Keyboard(const Keyboard&) = delete;
  Keyboard& operator=(const Keyboard&) = delete;

  // Empties the buffer and sets vector 16h.
  void install();

  // Puts a key into the buffer as the keyboard interrupt would. A full buffer
  // refuses it (a real PC beeps), and the result is false.
  bool typeAhead(KeyStroke key);
  int buffered() const;

  void serve(Registers& registers);

 private:
  std::optional<KeyStroke> peek() const;
  void drop();
  // The oldest key that function 00h may return, after dropping those only
  // the enhanced functions return.
  std::optional<KeyStroke> nextPlainKey();

  std::uint16_t head() const;
  std::uint16_t tail() const;
  std::uint16_t advance(std::uint16_t offset) const;

  Machine& machine_;
  KeySource& source_;
};

// Whether only the enhanced functions (10h, 11h) return this key: keys of the
// 101-key keyboard such as F11 and F12.
bool isEnhancedOnly(KeyStroke key);
// The grey cursor keys carry E0h in place of 0; function 00h shows them as the
// keypad's.
KeyStroke asPlainKey(KeyStroke key);

}  // namespace pc::bios
