#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "host/sound/audio_device.h"
#include "host/sound/audio_unavailable.h"
#include "host/sound/tone_samples.h"
#include "pc/sound_sink.h"

namespace host::sound {

// Plays the speaker's tones through the sound system (SDL's audio, which
// reaches PipeWire, PulseAudio or ALSA, whichever the desktop runs), with
// the same samples as a WAV file of the same run.
//
// A tone's length is known only when the timer ends it, so each tone is
// handed over whole at its end and sounds exactly as long as the timer
// said. To keep the rhythm of a tune nonetheless, a tune starts with kLead
// of silence: a tune is heard that much behind the screen, and each of its
// tones up to kLead long follows the one before without a gap.
//
// Nothing of the sound system is loaded until a tune comes or prepare() is
// called, and its device is open only while a tune is heard (AudioDevice).
class AudioSoundSink final : public pc::SoundSink {
 public:
  static constexpr std::uint32_t kSampleRate = AudioDevice::kSampleRate;
  static constexpr std::chrono::milliseconds kLead{100};

  // A device that has not opened within `patience` of being asked for is
  // given up, and so is one that fails: the sink then plays nothing.
  explicit AudioSoundSink(std::chrono::milliseconds patience) : device_(patience) {}

  // Opens the default output device now and waits for it; throws
  // AudioUnavailable when it does not open.
  static std::unique_ptr<AudioSoundSink> open(std::chrono::milliseconds patience);

  // Starts opening the device in the background, so that whether it plays
  // is known by the time a tune comes.
  void prepare() { device_.prepare(); }
  // Whether tones are heard; waits for the device's answer if need be.
  bool plays() { return device_.plays(); }

  void toneStarted(std::uint32_t divisor, std::chrono::nanoseconds at) override;
  void toneEnded(const pc::Tone& tone, std::chrono::nanoseconds at) override;

  // Waits until what the tones queued has been heard, then closes the
  // device. Tones after it are dropped.
  void finish();

 private:
  void queue(const std::vector<std::int16_t>& samples);

  AudioDevice device_;
  ToneSamples tones_{kSampleRate};
  bool finished_ = false;
};

}  // namespace host::sound
