#include "host/sound/tone_samples.h"

#include "pc/timer_rate.h"

namespace host::sound {

namespace {

constexpr std::uint64_t kNanosecondsPerSecond = 1'000'000'000;

}  // namespace

std::vector<std::int16_t> ToneSamples::restBefore(std::chrono::nanoseconds at) {
  const auto rest = at - tunes_.lastEnd();
  if (startsTune(at) || rest.count() <= 0) return {};
  return std::vector<std::int16_t>(advance(rest), 0);
}

std::vector<std::int16_t> ToneSamples::tone(const pc::Tone& tone, std::chrono::nanoseconds at) {
  // The timer counts a divisor of 0 as 65536.
  const std::uint64_t divisor = tone.divisor == 0 ? 65536 : tone.divisor;
  const std::uint64_t count = advance(tone.duration);
  tunes_.toneEnded(at);
  // Sample i lies in half-period floor(2 i f / rate), f = 1193180 / divisor;
  // even half-periods are high. Integers keep the frequency exact.
  const std::uint64_t halfPeriodScale = divisor * sampleRate_;
  std::vector<std::int16_t> wave(count);
  for (std::uint64_t i = 0; i < count; ++i) {
    const std::uint64_t half = 2 * i * pc::kTimerHz / halfPeriodScale;
    wave[i] = half % 2 == 0 ? kAmplitude : static_cast<std::int16_t>(-kAmplitude);
  }
  return wave;
}

std::uint64_t ToneSamples::advance(std::chrono::nanoseconds length) {
  if (length.count() > 0) audioNanoseconds_ += static_cast<std::uint64_t>(length.count());
  const std::uint64_t count = samplesUpTo(audioNanoseconds_) - samples_;
  samples_ += count;
  return count;
}

std::uint64_t ToneSamples::samplesUpTo(std::uint64_t nanoseconds) const {
  // Whole seconds and the rest apart, so long recordings cannot overflow.
  const std::uint64_t seconds = nanoseconds / kNanosecondsPerSecond;
  const std::uint64_t rest = nanoseconds % kNanosecondsPerSecond;
  return seconds * sampleRate_ +
         (rest * sampleRate_ + kNanosecondsPerSecond / 2) / kNanosecondsPerSecond;
}

}  // namespace host::sound
