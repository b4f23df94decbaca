#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

#include "pc/sound_sink.h"

namespace test_support {

// One tone as the speaker played it, times from the PC's clock.
struct RecordedTone {
  std::uint32_t divisor = 0;
  double frequencyHz = 0;
  std::chrono::nanoseconds start{0};
  std::chrono::nanoseconds duration{0};
};

// Keeps every tone the speaker played, for tests to look at.
class RecordingSoundSink final : public pc::SoundSink {
 public:
  void toneStarted(std::uint32_t divisor, std::chrono::nanoseconds at) override;
  void toneEnded(const pc::Tone& tone, std::chrono::nanoseconds at) override;

  // The tones that have ended, in order.
  const std::vector<RecordedTone>& tones() const { return tones_; }
  // Whether a tone has started and not yet ended.
  bool sounding() const { return pending_.has_value(); }

 private:
  std::optional<RecordedTone> pending_;
  std::vector<RecordedTone> tones_;
};

}  // namespace test_support
