#pragma once

#include "pc/sound_sink.h"

namespace web {

// The speaker through the page's Web Audio: each tone with its frequency
// (1193180 / divisor Hz) and, once it has stopped, its exact length as the
// timer counted it, which the page schedules on the audio clock.
class WebSound final : public pc::SoundSink {
 public:
  void toneStarted(std::uint32_t divisor, std::chrono::nanoseconds at) override;
  void toneEnded(const pc::Tone& tone, std::chrono::nanoseconds at) override;
};

}  // namespace web
