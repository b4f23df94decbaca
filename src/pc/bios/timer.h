#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "pc/clock.h"
#include "pc/machine.h"
#include "pc/timer_rate.h"

namespace pc::bios {

// The programmable interval timer, channels 0 (the timer interrupt) and 2
// (the speaker's tone), ports 40h, 42h and the mode port 43h. Counting is
// worked out from the clock rather than simulated cycle by cycle: channel 0's
// interrupts fall at whole multiples of its divisor from the moment the
// divisor was loaded, and Machine::halt() waits for the next one and runs
// INT 08h. The default INT 08h counts the BIOS ticks at 0040:006C.
class Timer {
 public:
  explicit Timer(Machine& machine);
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;

  // Maps the ports, makes halt() wait for the next timer interrupt and sets
  // the default INT 08h.
  void install();

  // The divisor a channel counts down from, 1 to 65536 (a written 0).
  std::uint32_t divisor(int channel) const { return channels_[channel].reload; }
  // Called when a full new divisor has been written to channel 2.
  void onChannel2Loaded(std::function<void()> listener) { channel2Loaded_ = std::move(listener); }

  // How many timer interrupts halt() has raised.
  std::uint64_t interruptsRaised() const { return raised_; }

  void halt();

  // Time of a number of timer cycles, rounded up to the next nanosecond so
  // that converting back gives the same count.
  static Clock::Duration cyclesToTime(std::uint64_t cycles);
  static std::uint64_t timeToCycles(Clock::Duration time);

 private:
  struct Channel {
    std::uint32_t reload = 65536;
    std::uint8_t access = 3;  // 1 low byte, 2 high byte, 3 low then high
    std::uint8_t mode = 3;
    bool highNext = false;  // the next byte written is the high byte
    bool readHighNext = false;
    std::uint8_t lowWritten = 0;
    bool latched = false;
    std::uint16_t latch = 0;
    Clock::Duration loadedAt{0};
  };

  void command(std::uint8_t value);
  void write(int channel, std::uint8_t value);
  std::uint8_t read(int channel);
  void load(int channel, std::uint32_t count);
  std::uint16_t currentCount(const Channel& channel) const;
  static void countBiosTick(Machine& machine);

  Machine& machine_;
  std::array<Channel, 3> channels_{};
  std::function<void()> channel2Loaded_;
  std::uint64_t ticksSinceLoad_ = 0;  // channel 0 interrupts since its divisor was loaded
  std::uint64_t raised_ = 0;
};

}  // namespace pc::bios
