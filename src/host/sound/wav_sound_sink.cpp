#include "host/sound/wav_sound_sink.h"

#include <sys/stat.h>

#include <array>
#include <bit>
#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace host::sound {

namespace {

constexpr std::uint32_t kHeaderBytes = 44;

// The sizes a stream's header gives, as other writers of WAV streams do: the
// length is not known while the tones are still coming, and readers take
// this to mean "up to the end".
constexpr std::uint32_t kUnknownSize = 0xFFFFFFFF;

// Whether the header can be gone back to: a pipe, a FIFO or a terminal takes
// the bytes only once, in order.
bool canSeek(std::FILE* file) {
  struct stat info {};
  if (::fstat(::fileno(file), &info) != 0) return true;
  return S_ISREG(info.st_mode) || S_ISBLK(info.st_mode);
}

void putLe(std::array<std::uint8_t, kHeaderBytes>& header, std::size_t at, std::uint32_t value,
           int bytes) {
  for (int i = 0; i < bytes; ++i) header[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

}  // namespace

WavSoundSink::WavSoundSink(const std::string& path, std::uint32_t sampleRate)
    : path_(path), tones_(sampleRate) {
  file_ = std::fopen(path.c_str(), "wb");
  if (file_ == nullptr) {
    throw std::runtime_error("cannot write the sound file " + path + ": " + std::strerror(errno));
  }
  stream_ = !canSeek(file_);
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
  append(tones_.restBefore(at));
}

void WavSoundSink::toneEnded(const pc::Tone& tone, std::chrono::nanoseconds at) {
  if (file_ == nullptr) return;
  append(tones_.tone(tone, at));
  writeHeader();
}

void WavSoundSink::append(const std::vector<std::int16_t>& samples) {
  if (samples.empty()) return;
  static_assert(std::endian::native == std::endian::little, "WAV samples are little-endian");
  errno = 0;
  keep(std::fwrite(samples.data(), sizeof(std::int16_t), samples.size(), file_), samples.size());
  samples_ += samples.size();
}

void WavSoundSink::writeHeader() {
  if (stream_ && headerSent_) {
    // The header went out first, once; the tone is sent on at once.
    errno = 0;
    keep(std::fflush(file_) == 0 ? 1 : 0, 1);
    return;
  }
  const auto dataBytes = static_cast<std::uint32_t>(samples_ * 2);
  const std::uint32_t riffSize = stream_ ? kUnknownSize : 36 + dataBytes;
  const std::uint32_t dataSize = stream_ ? kUnknownSize : dataBytes;
  std::array<std::uint8_t, kHeaderBytes> header{};
  std::memcpy(&header[0], "RIFF", 4);
  putLe(header, 4, riffSize, 4);
  std::memcpy(&header[8], "WAVEfmt ", 8);
  putLe(header, 16, 16, 4);  // format chunk size
  putLe(header, 20, 1, 2);   // PCM
  putLe(header, 22, 1, 2);   // mono
  putLe(header, 24, tones_.sampleRate(), 4);
  putLe(header, 28, tones_.sampleRate() * 2, 4);  // bytes per second
  putLe(header, 32, 2, 2);                        // bytes per frame
  putLe(header, 34, 16, 2);                       // bits per sample
  std::memcpy(&header[36], "data", 4);
  putLe(header, 40, dataSize, 4);
  // Seeking writes out what is buffered, so its failure is a failed write.
  errno = 0;
  if (!stream_) keep(std::fseek(file_, 0, SEEK_SET) == 0 ? 1 : 0, 1);
  keep(std::fwrite(header.data(), 1, header.size(), file_), header.size());
  if (!stream_) keep(std::fseek(file_, 0, SEEK_END) == 0 ? 1 : 0, 1);
  keep(std::fflush(file_) == 0 ? 1 : 0, 1);
  headerSent_ = true;
}

}  // namespace host::sound
