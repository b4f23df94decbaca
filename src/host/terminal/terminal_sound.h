#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include "pc/sound_sink.h"

namespace host::terminal {

// The speaker of a terminal run. A tone is a moment the program waits, so
// the screen is drawn first (a message announced by the alert tune is on the
// screen when the tune ends). Then the tone goes to the bell, which rings
// once at the start of each tune, or to an inner sink such as a WAV file.
class TerminalSound final : public pc::SoundSink {
 public:
  // Either `ring` or `inner` may be empty; with both empty it is silent.
  TerminalSound(std::function<void()> refresh, std::function<void()> ring,
                std::unique_ptr<pc::SoundSink> inner);

  void toneStarted(std::uint32_t divisor, std::chrono::nanoseconds at) override;
  void toneEnded(const pc::Tone& tone, std::chrono::nanoseconds at) override;

 private:
  std::function<void()> refresh_;
  std::function<void()> ring_;
  std::unique_ptr<pc::SoundSink> inner_;
  bool playedBefore_ = false;
  std::chrono::nanoseconds lastEnd_{0};
};

}  // namespace host::terminal
