#pragma once

#include <cstdint>

#include "pc/bios/timer.h"
#include "pc/machine.h"
#include "pc/sound_sink.h"

namespace pc::bios {

// Port 61h: bit 0 opens timer channel 2's gate, bit 1 connects its output to
// the speaker. With both on the speaker sounds at channel 2's divisor; each
// tone goes to the sound sink with the clock's times. A new divisor while it
// sounds ends one tone and starts the next at the same moment.
class Speaker {
 public:
  Speaker(Machine& machine, Timer& timer, SoundSink& sink);
  Speaker(const Speaker&) = delete;
  Speaker& operator=(const Speaker&) = delete;

  void install();
  bool sounding() const { return sounding_; }

 private:
  void write(std::uint8_t value);
  std::uint8_t read();
  void divisorChanged();
  void start();
  void stop();

  Machine& machine_;
  Timer& timer_;
  SoundSink& sink_;
  std::uint8_t port_ = 0;
  bool refresh_ = false;
  bool sounding_ = false;
  std::uint32_t divisor_ = 0;
  Clock::Duration startedAt_{0};
};

}  // namespace pc::bios
