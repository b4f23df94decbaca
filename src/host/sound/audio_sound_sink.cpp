#include "host/sound/audio_sound_sink.h"

namespace host::sound {

namespace {

// However long the queue, draining it is given up this long after it
// should have been heard.
constexpr std::chrono::seconds kDrainGrace{1};

}  // namespace

std::unique_ptr<AudioSoundSink> AudioSoundSink::open(std::chrono::milliseconds patience) {
  auto sink = std::make_unique<AudioSoundSink>(patience);
  if (!sink->plays()) throw AudioUnavailable(sink->device_.failure());
  return sink;
}

void AudioSoundSink::toneStarted(std::uint32_t, std::chrono::nanoseconds at) {
  if (finished_) return;
  if (tones_.startsTune(at)) {
    // What is still queued of the last tune counts towards the lead.
    constexpr std::size_t kLeadSamples = kSampleRate * kLead.count() / 1000;
    const std::size_t ahead = device_.samplesAhead();
    if (ahead < kLeadSamples) queue(std::vector<std::int16_t>(kLeadSamples - ahead, 0));
  }
  queue(tones_.restBefore(at));
}

void AudioSoundSink::toneEnded(const pc::Tone& tone, std::chrono::nanoseconds at) {
  if (finished_) return;
  queue(tones_.tone(tone, at));
}

void AudioSoundSink::queue(const std::vector<std::int16_t>& samples) {
  device_.queue(samples);
}

void AudioSoundSink::finish() {
  if (finished_) return;
  finished_ = true;
  device_.drain(kDrainGrace);
}

}  // namespace host::sound
