/*
 * Draws the screen at every tone, then may ring the bell if tunes_ says the tone starts a tune.
 */
#include "host/terminal/terminal_sound.h"

namespace host::terminal {

TerminalSound::TerminalSound(std::function<void()> refresh, std::function<void()> ring,
                             std::function<bool()> playedElsewhere)
    : refresh_(std::move(refresh)),
      ring_(std::move(ring)),
      playedElsewhere_(std::move(playedElsewhere)) {}

void TerminalSound::toneStarted(std::uint32_t, std::chrono::nanoseconds at) {
  if (refresh_) refresh_();
  // Without a bell tunes_ is not asked; playedElsewhere_ is asked only once a tune starts.
  if (!ring_ || !tunes_.startsTune(at)) return;
  if (!playedElsewhere_ || !playedElsewhere_()) ring_();
}

void TerminalSound::toneEnded(const pc::Tone&, std::chrono::nanoseconds at) {
  tunes_.toneEnded(at);
}

}  // namespace host::terminal
