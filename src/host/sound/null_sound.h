#pragma once

#include "pc/sound_sink.h"

namespace host::sound {

// A speaker nobody hears: a scripted run's "off" and "bell", since a run
// without a terminal has no bell to ring.
class NullSound final : public pc::SoundSink {
 public:
  void toneStarted(std::uint32_t, std::chrono::nanoseconds) override {}
  void toneEnded(const pc::Tone&, std::chrono::nanoseconds) override {}
};

}  // namespace host::sound
