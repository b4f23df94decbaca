#pragma once

#include "pc/sound_sink.h"

namespace host::sound {

// Passes every tone to two speakers in turn. A terminal run that records its
// tones keeps the terminal's own handling of a tone (the screen is drawn
// before the program waits out the tone) and writes the recording as well.
class SoundTee final : public pc::SoundSink {
 public:
  SoundTee(pc::SoundSink& first, pc::SoundSink& second) : first_(first), second_(second) {}

  void toneStarted(std::uint32_t divisor, std::chrono::nanoseconds at) override {
    first_.toneStarted(divisor, at);
    second_.toneStarted(divisor, at);
  }
  void toneEnded(const pc::Tone& tone, std::chrono::nanoseconds at) override {
    first_.toneEnded(tone, at);
    second_.toneEnded(tone, at);
  }

 private:
  pc::SoundSink& first_;
  pc::SoundSink& second_;
};

}  // namespace host::sound
