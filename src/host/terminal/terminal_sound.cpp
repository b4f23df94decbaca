#include "host/terminal/terminal_sound.h"

namespace host::terminal {

TerminalSound::TerminalSound(std::function<void()> refresh, std::function<void()> ring)
    : refresh_(std::move(refresh)), ring_(std::move(ring)) {}

void TerminalSound::toneStarted(std::uint32_t, std::chrono::nanoseconds at) {
  if (refresh_) refresh_();
  if (ring_ && tunes_.startsTune(at)) ring_();
}

void TerminalSound::toneEnded(const pc::Tone&, std::chrono::nanoseconds at) {
  tunes_.toneEnded(at);
}

}  // namespace host::terminal
