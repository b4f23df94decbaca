#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/sound/tone_samples.h"
#include "pc/sound_sink.h"

namespace host::sound {

// No sound device could be opened; says why.
class AudioUnavailable : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Plays the speaker's tones through the sound system (SDL's audio, which
// reaches PipeWire, PulseAudio or ALSA, whichever the desktop runs), with
// the same samples as a WAV file of the same run.
//
// A tone's length is known only when the timer ends it, so each tone is
// handed over whole at its end and sounds exactly as long as the timer
// said. To keep the rhythm of a tune nonetheless, a tune starts with kLead
// of silence: a tune is heard that much behind the screen, and each of its
// tones up to kLead long follows the one before without a gap.
class AudioSoundSink final : public pc::SoundSink {
 public:
  static constexpr std::uint32_t kSampleRate = 44100;
  static constexpr std::chrono::milliseconds kLead{100};

  // Opens the default output device. A sound system that has not opened one
  // within `patience` is given up, and so is one that fails; either throws
  // AudioUnavailable.
  static std::unique_ptr<AudioSoundSink> open(std::chrono::milliseconds patience);

  AudioSoundSink(const AudioSoundSink&) = delete;
  AudioSoundSink& operator=(const AudioSoundSink&) = delete;
  // Stops at once, however much is still to be heard.
  ~AudioSoundSink() override;

  void toneStarted(std::uint32_t divisor, std::chrono::nanoseconds at) override;
  void toneEnded(const pc::Tone& tone, std::chrono::nanoseconds at) override;

  // Waits until what the tones queued has been heard, then closes the
  // device. Tones after it are dropped.
  void finish();

 private:
  struct Device;
  explicit AudioSoundSink(std::unique_ptr<Device> device);
  void queue(const std::vector<std::int16_t>& samples);

  std::unique_ptr<Device> device_;
  ToneSamples tones_{kSampleRate};
};

}  // namespace host::sound
