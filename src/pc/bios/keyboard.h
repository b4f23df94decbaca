#pragma once

#include <chrono>
#include <optional>

#include "pc/key_source.h"
#include "pc/machine.h"

namespace pc::bios {

// INT 16h, functions 00h (read a key) and 01h (is a key waiting), over the
// BIOS's ring buffer in the data area, and the keyboard interrupt that fills
// it. Nothing runs between two requests of the program, so the keyboard
// interrupt happens at each request instead: a key typed meanwhile (by the
// KeySource) enters the buffer before the request is served. When the
// program waits with the buffer empty, the source is asked for a key; a poll
// that finds it empty tells the source whether the program has done anything
// else since its last empty poll, so that a loop of nothing but polls can
// wait for a key without a wake-up.
class Keyboard {
 public:
  static constexpr int kCapacity = 15;
  // The beep of a full buffer, as the AT BIOS sounds it: 1760 Hz for about a
  // sixteenth of a second.
  static constexpr std::uint16_t kFullBeepDivisor = 678;
  static constexpr std::chrono::milliseconds kFullBeepLength{62};

  Keyboard(Machine& machine, KeySource& source);
  Keyboard(const Keyboard&) = delete;
  Keyboard& operator=(const Keyboard&) = delete;
  ~Keyboard();

  // Empties the buffer, sets vector 16h and starts watching the requests.
  void install();

  // Puts a key into the buffer as the keyboard interrupt does. A full buffer
  // drops it with a short beep on the speaker, and the result is false.
  bool typeAhead(KeyStroke key);
  int buffered() const;

  void serve(Registers& registers);

 private:
  // The keyboard interrupt's moments: every request made on the Machine.
  class Interrupt final : public InterruptObserver {
   public:
    explicit Interrupt(Keyboard& keyboard) : keyboard_(keyboard) {}
    void requested(std::uint8_t number, const Registers& in) override;
    void answered(std::uint8_t, const Registers&, const Registers&) override {}
    bool watchesAnswers() const override { return false; }

   private:
    Keyboard& keyboard_;
  };

  void beepFull();
  std::optional<KeyStroke> peek() const;
  void drop();
  // The oldest key that function 00h may return, after dropping those only
  // the enhanced functions return.
  std::optional<KeyStroke> nextPlainKey();

  std::uint16_t head() const;
  std::uint16_t tail() const;
  std::uint16_t advance(std::uint16_t offset) const;

  // Whether the program has done nothing since its last empty poll but the
  // poll now being served; notes this one for the next.
  bool idleSinceLastEmptyPoll();

  Machine& machine_;
  KeySource& source_;
  Interrupt interrupt_{*this};
  bool installed_ = false;
  // Requests made on the machine, this keyboard's own among them.
  std::uint64_t requests_ = 0;
  // The requests and port accesses at the last poll that found nothing;
  // none yet while the program has not polled.
  std::optional<std::uint64_t> requestsAtEmptyPoll_;
  std::uint64_t portsAtEmptyPoll_ = 0;
};

// Whether only the enhanced functions (10h, 11h) return this key: keys of the
// 101-key keyboard such as F11 and F12, and the keys whose character is F0h
// beside a scan code.
bool isEnhancedOnly(KeyStroke key);
// The grey cursor keys carry E0h in place of 0; function 00h shows them as the
// keypad's.
KeyStroke asPlainKey(KeyStroke key);

}  // namespace pc::bios
