#include "host/terminal/terminal_sound.h"

#include "host/terminal/wav_sound_sink.h"

namespace host::terminal {

TerminalSound::TerminalSound(std::function<void()> refresh, std::function<void()> ring,
                             std::unique_ptr<pc::SoundSink> inner)
    : refresh_(std::move(refresh)), ring_(std::move(ring)), inner_(std::move(inner)) {}

void TerminalSound::toneStarted(std::uint32_t divisor, std::chrono::nanoseconds at) {
  if (refresh_) refresh_();
  // A tone within a short rest of the last one goes on the same tune.
  const bool newTune = !playedBefore_ || at - lastEnd_ >= WavSoundSink::kLongestRest;
  if (newTune && ring_) ring_();
  if (inner_) inner_->toneStarted(divisor, at);
}

void TerminalSound::toneEnded(const pc::Tone& tone, std::chrono::nanoseconds at) {
  playedBefore_ = true;
  lastEnd_ = at;
  if (inner_) inner_->toneEnded(tone, at);
}

}  // namespace host::terminal
