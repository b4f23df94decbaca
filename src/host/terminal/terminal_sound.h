#pragma once

#include <chrono>
#include <functional>

#include "host/sound/tunes.h"
#include "pc/sound_sink.h"

namespace host::terminal {

// The speaker of a terminal run. A tone is a moment the program waits, so
// the screen is drawn first (a message announced by the alert tune is on the
// screen when the tune ends). Then the bell rings, once at the start of each
// tune.
class TerminalSound final : public pc::SoundSink {
 public:
  // Without `ring` the terminal stays silent; with `playedElsewhere`, it
  // rings only for a tune that this says is not heard otherwise.
  TerminalSound(std::function<void()> refresh, std::function<void()> ring,
                std::function<bool()> playedElsewhere = {});

  void toneStarted(std::uint32_t divisor, std::chrono::nanoseconds at) override;
  void toneEnded(const pc::Tone& tone, std::chrono::nanoseconds at) override;

 private:
  std::function<void()> refresh_;
  std::function<void()> ring_;
  std::function<bool()> playedElsewhere_;
  sound::Tunes tunes_;
};

}  // namespace host::terminal
