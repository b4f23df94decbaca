#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "host/sound/tone_samples.h"
#include "pc/sound_sink.h"

namespace host::sound {

// Writes the speaker's tones to a WAV file (16-bit mono PCM), as ToneSamples
// makes them: square waves of exact frequency and duration, short rests kept,
// tunes one after the other. The header is brought up to date after every
// tone, so the file is whole at any time; a pipe, FIFO or other stream, which
// cannot go back to it, gets a header of unknown length once and each tone
// as it ends. Needs no terminal: it serves scripted runs too.
class WavSoundSink final : public pc::SoundSink {
 public:
  static constexpr std::uint32_t kDefaultSampleRate = 44100;
  static constexpr std::int16_t kAmplitude = ToneSamples::kAmplitude;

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
  void append(const std::vector<std::int16_t>& samples);
  void writeHeader();

  std::string path_;
  std::FILE* file_ = nullptr;
  int error_ = 0;
  ToneSamples tones_;
  std::uint64_t samples_ = 0;
  bool stream_ = false;  // the header cannot be rewritten
  bool headerSent_ = false;
};

}  // namespace host::sound
