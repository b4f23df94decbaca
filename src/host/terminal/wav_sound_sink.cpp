#include "host/terminal/wav_sound_sink.h"

#include <array>
#include <bit>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace host::terminal {

namespace {

constexpr std::uint64_t kNanosecondsPerSecond = 1'000'000'000;
constexpr std::uint32_t kHeaderBytes = 44;

void putLe(std::array<std::uint8_t, kHeaderBytes>& header, std::size_t at, std::uint32_t value,
           int bytes) {
  for (int i = 0; i < bytes; ++i) header[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

}  // namespace

WavSoundSink::WavSoundSink(const std::string& path, std::uint32_t sampleRate)
    : path_(path), sampleRate_(sampleRate) {
  file_ = std::fopen(path.c_str(), "wb");
  if (file_ == nullptr) {
    throw std::runtime_error("cannot write the sound file " + path + ": " + std::strerror(errno));
  }
  writeHeader();
}

WavSoundSink::~WavSoundSink() {
  finish();
}

int WavSoundSink::finish() {
  if (file_ != nullptr && std::fclose(file_) != 0 && error_ == 0) error_ = errno;
  file_ = nullptr;
  return error_;
}

// A failed write is kept, not retried: the recording is lost either way, and
// the run tells the user at its end.
void WavSoundSink::keep(std::size_t written, std::size_t wanted) {
  if (written != wanted && error_ == 0) error_ = errno != 0 ? errno : EIO;
}

void WavSoundSink::toneStarted(std::uint32_t, std::chrono::nanoseconds at) {
  if (file_ == nullptr) return;
  const auto rest = at - lastEnd_;
  if (playedBefore_ && rest.count() > 0 && rest < kLongestRest) appendSilence(rest);
}

void WavSoundSink::toneEnded(const pc::Tone& tone, std::chrono::nanoseconds at) {
  if (file_ == nullptr) return;
  appendTone(tone.divisor, tone.duration);
  playedBefore_ = true;
  lastEnd_ = at;
  writeHeader();
}

std::uint64_t WavSoundSink::samplesUpTo(std::uint64_t nanoseconds) const {
  // Whole seconds and the rest apart, so long recordings cannot overflow.
  const std::uint64_t seconds = nanoseconds / kNanosecondsPerSecond;
  const std::uint64_t rest = nanoseconds % kNanosecondsPerSecond;
  return seconds * sampleRate_ +
         (rest * sampleRate_ + kNanosecondsPerSecond / 2) / kNanosecondsPerSecond;
}

void WavSoundSink::appendSilence(std::chrono::nanoseconds length) {
  audioNanoseconds_ += static_cast<std::uint64_t>(length.count());
  const std::uint64_t count = samplesUpTo(audioNanoseconds_) - samples_;
  const std::vector<std::int16_t> zeros(count, 0);
  errno = 0;
  keep(std::fwrite(zeros.data(), sizeof(std::int16_t), zeros.size(), file_), zeros.size());
  samples_ += count;
}

void WavSoundSink::appendTone(std::uint32_t divisor, std::chrono::nanoseconds length) {
  if (divisor == 0) divisor = 65536;  // the timer counts a divisor of 0 as 65536
  audioNanoseconds_ += static_cast<std::uint64_t>(length.count());
  const std::uint64_t count = samplesUpTo(audioNanoseconds_) - samples_;
  // Sample i lies in half-period floor(2 i f / rate), f = 1193180 / divisor;
  // even half-periods are high. Integers keep the frequency exact.
  const std::uint64_t halfPeriodScale = static_cast<std::uint64_t>(divisor) * sampleRate_;
  std::vector<std::int16_t> wave(count);
  for (std::uint64_t i = 0; i < count; ++i) {
    const std::uint64_t half = 2 * i * pc::kTimerHz / halfPeriodScale;
    wave[i] = half % 2 == 0 ? kAmplitude : static_cast<std::int16_t>(-kAmplitude);
  }
  static_assert(std::endian::native == std::endian::little, "WAV samples are little-endian");
  errno = 0;
  keep(std::fwrite(wave.data(), sizeof(std::int16_t), wave.size(), file_), wave.size());
  samples_ += count;
}

void WavSoundSink::writeHeader() {
  const auto dataBytes = static_cast<std::uint32_t>(samples_ * 2);
  std::array<std::uint8_t, kHeaderBytes> header{};
  std::memcpy(&header[0], "RIFF", 4);
  putLe(header, 4, 36 + dataBytes, 4);
  std::memcpy(&header[8], "WAVEfmt ", 8);
  putLe(header, 16, 16, 4);  // format chunk size
  putLe(header, 20, 1, 2);   // PCM
  putLe(header, 22, 1, 2);   // mono
  putLe(header, 24, sampleRate_, 4);
  putLe(header, 28, sampleRate_ * 2, 4);  // bytes per second
  putLe(header, 32, 2, 2);                // bytes per frame
  putLe(header, 34, 16, 2);               // bits per sample
  std::memcpy(&header[36], "data", 4);
  putLe(header, 40, dataBytes, 4);
  // Seeking writes out what is buffered, so its failure is a failed write.
  errno = 0;
  keep(std::fseek(file_, 0, SEEK_SET) == 0 ? 1 : 0, 1);
  keep(std::fwrite(header.data(), 1, header.size(), file_), header.size());
  keep(std::fseek(file_, 0, SEEK_END) == 0 ? 1 : 0, 1);
  keep(std::fflush(file_) == 0 ? 1 : 0, 1);
}

}  // namespace host::terminal
