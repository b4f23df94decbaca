#pragma once

#include <chrono>
#include <cstdint>
#include <vector>

#include "host/sound/tunes.h"
#include "pc/sound_sink.h"

namespace host::sound {

// The speaker's tones as 16-bit mono samples, for every sink that plays or
// keeps them (a WAV file, the sound system), so that all of them sound
// alike. Each tone is a square wave at exactly 1193180 / divisor Hz for
// exactly its duration, starting on its rising edge, rounded to whole
// samples without drifting over many tones. A short rest between the tones
// of a tune is kept as silence; the pause between two tunes is left out, so
// they follow each other directly.
class ToneSamples {
 public:
  static constexpr std::int16_t kAmplitude = 8000;

  explicit ToneSamples(std::uint32_t sampleRate) : sampleRate_(sampleRate) {}

  std::uint32_t sampleRate() const { return sampleRate_; }

  // Whether a tone starting at this time begins a tune of its own.
  bool startsTune(std::chrono::nanoseconds at) const { return tunes_.startsTune(at); }

  // The silence before a tone that starts at this time: the rest since the
  // last tone when it is short, nothing when the tone starts a tune.
  std::vector<std::int16_t> restBefore(std::chrono::nanoseconds at);

  // The samples of a tone that has ended at this time.
  std::vector<std::int16_t> tone(const pc::Tone& tone, std::chrono::nanoseconds at);

 private:
  // How many samples bring the audio so far up to this length.
  std::uint64_t samplesUpTo(std::uint64_t nanoseconds) const;
  std::uint64_t advance(std::chrono::nanoseconds length);

  std::uint32_t sampleRate_;
  std::uint64_t audioNanoseconds_ = 0;
  std::uint64_t samples_ = 0;
  Tunes tunes_;
};

}  // namespace host::sound
