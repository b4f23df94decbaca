#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

#include "pc/sound_sink.h"

namespace host::terminal {

// Writes the speaker's tones to a WAV file (16-bit mono PCM): each tone a
// square wave at exactly 1193180 / divisor Hz for exactly its duration,
// rounded to whole samples without drifting over many tones. A short pause
// between tones (under kLongestRest) is kept as silence; a longer one is
// the time between two tunes, which follow each other directly. The header
// is brought up to date after every tone, so the file is whole at any time.
// Needs no terminal: it serves scripted runs too.
class WavSoundSink final : public pc::SoundSink {
 public:
  static constexpr std::uint32_t kDefaultSampleRate = 44100;
  static constexpr std::chrono::milliseconds kLongestRest{250};
  static constexpr std::int16_t kAmplitude = 8000;

  // Creates or truncates the file; throws std::runtime_error when it cannot.
  explicit WavSoundSink(const std::string& path, std::uint32_t sampleRate = kDefaultSampleRate);
  WavSoundSink(const WavSoundSink&) = delete;
  WavSoundSink& operator=(const WavSoundSink&) = delete;
  ~WavSoundSink() override;

  void toneStarted(std::uint32_t divisor, std::chrono::nanoseconds at) override;
  void toneEnded(const pc::Tone& tone, std::chrono::nanoseconds at) override;

  // Closes the file; gives the errno of the first write or close that
  // failed, or 0 when the whole recording reached the host. Tones after it
  // are dropped.
  int finish();

 private:
  void keep(std::size_t written, std::size_t wanted);

  // Samples that bring the written audio to this many nanoseconds.
  std::uint64_t samplesUpTo(std::uint64_t nanoseconds) const;
  void appendSilence(std::chrono::nanoseconds length);
  void appendTone(std::uint32_t divisor, std::chrono::nanoseconds length);
  void writeHeader();

  std::string path_;
  std::FILE* file_ = nullptr;
  int error_ = 0;
  std::uint32_t sampleRate_;
  std::uint64_t audioNanoseconds_ = 0;
  std::uint64_t samples_ = 0;
  bool playedBefore_ = false;
  std::chrono::nanoseconds lastEnd_{0};
};

}  // namespace host::terminal
