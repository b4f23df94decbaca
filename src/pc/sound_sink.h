#pragma once

#include <chrono>
#include <cstdint>

#include "pc/timer_rate.h"

namespace pc {

// A square wave on the PC speaker: timer channel 2 at kTimerHz / divisor Hz.
struct Tone {
  std::uint32_t divisor = 0;  // 1 to 65536
  std::chrono::nanoseconds duration{0};

  double frequencyHz() const { return static_cast<double>(kTimerHz) / divisor; }
};

// Where the speaker's sound goes: the terminal bell, a WAV file, a recorder
// in a test, or nowhere. Times are those of the PC's clock.
class SoundSink {
 public:
  virtual ~SoundSink() = default;

  // The speaker starts sounding at this divisor. When one tone follows
  // another without a gap, the first one's end and this start share a time.
  virtual void toneStarted(std::uint32_t divisor, std::chrono::nanoseconds at) = 0;

  // The tone that started last has stopped.
  virtual void toneEnded(const Tone& tone, std::chrono::nanoseconds at) = 0;
};

}  // namespace pc
