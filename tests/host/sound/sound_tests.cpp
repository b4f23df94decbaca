#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numeric>
#include <thread>
#include <vector>

#include "host/sound/audio_sound_sink.h"
#include "host/sound/sdl_audio_library.h"
#include "host/sound/wav_sound_sink.h"
#include "test_support/temp_dir.h"

namespace host::sound {
namespace {

using std::chrono::milliseconds;
using std::chrono::nanoseconds;

// The alert tune: 880 Hz then 699 Hz, each for 10 ticks of 2048 timer clocks.
constexpr std::uint32_t kHigh = 1356;
constexpr std::uint32_t kLow = 1707;
constexpr nanoseconds kTenTicks{20480LL * 1'000'000'000 / pc::kTimerHz};

struct Wav {
  std::uint32_t sampleRate = 0;
  std::uint16_t channels = 0, bits = 0, format = 0;
  std::uint32_t riffSize = 0, dataSize = 0;
  std::vector<std::int16_t> samples;
};

std::uint32_t le(const std::vector<unsigned char>& b, std::size_t at, int bytes) {
  std::uint32_t value = 0;
  for (int i = bytes - 1; i >= 0; --i) value = value << 8 | b[at + i];
  return value;
}

Wav readWav(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<unsigned char> b{std::istreambuf_iterator<char>(in), {}};
  Wav wav;
  if (b.size() < 44) return wav;
  EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
  EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 16), "WAVEfmt ");
  EXPECT_EQ(std::string(b.begin() + 36, b.begin() + 40), "data");
  wav.riffSize = le(b, 4, 4);
  wav.format = static_cast<std::uint16_t>(le(b, 20, 2));
  wav.channels = static_cast<std::uint16_t>(le(b, 22, 2));
  wav.sampleRate = le(b, 24, 4);
  wav.bits = static_cast<std::uint16_t>(le(b, 34, 2));
  wav.dataSize = le(b, 40, 4);
  EXPECT_EQ(b.size(), 44 + wav.dataSize);
  for (std::size_t at = 44; at + 1 < b.size(); at += 2) {
    wav.samples.push_back(static_cast<std::int16_t>(le(b, at, 2)));
  }
  return wav;
}

// Lengths of the runs of equal samples.
std::vector<int> runs(const std::vector<std::int16_t>& samples, std::size_t from, std::size_t to) {
  std::vector<int> lengths;
  for (std::size_t at = from; at < to;) {
    std::size_t end = at;
    while (end < to && samples[end] == samples[at]) ++end;
    lengths.push_back(static_cast<int>(end - at));
    at = end;
  }
  return lengths;
}

void play(pc::SoundSink& sink, std::uint32_t divisor, nanoseconds start, nanoseconds length) {
  sink.toneStarted(divisor, start);
  sink.toneEnded(pc::Tone{divisor, length}, start + length);
}

void playAlert(pc::SoundSink& sink, nanoseconds start) {
  play(sink, kHigh, start, kTenTicks);
  play(sink, kLow, start + kTenTicks, kTenTicks);
}

class WavOutput : public ::testing::Test {
 protected:
  test_support::TempDir temp_{"fk3-wav"};
  std::filesystem::path path_ = temp_.path() / "sound.wav";
};

TEST_F(WavOutput, AlertTuneAtTheTimersOwnRateIsExact) {
  {
    WavSoundSink sink(path_.string(), pc::kTimerHz);
    playAlert(sink, nanoseconds{0});
  }
  const Wav wav = readWav(path_);
  EXPECT_EQ(wav.format, 1);
  EXPECT_EQ(wav.channels, 1);
  EXPECT_EQ(wav.bits, 16);
  EXPECT_EQ(wav.sampleRate, pc::kTimerHz);
  EXPECT_EQ(wav.riffSize, 36 + wav.dataSize);
  // One sample per timer clock: a tick is 2048 samples, a period is the divisor.
  ASSERT_EQ(wav.samples.size(), 2u * 20480);
  const auto high = runs(wav.samples, 0, 20480);
  for (std::size_t i = 0; i + 1 < high.size(); ++i) ASSERT_EQ(high[i], 678) << i;
  EXPECT_EQ(wav.samples[0], WavSoundSink::kAmplitude);
  EXPECT_EQ(wav.samples[20480], WavSoundSink::kAmplitude) << "each tone starts on its rising edge";
  const auto low = runs(wav.samples, 20480, 40960);
  for (std::size_t i = 0; i + 2 < low.size(); i += 2) {
    ASSERT_EQ(low[i] + low[i + 1], 1707) << i;
  }
}

TEST_F(WavOutput, AlertTuneAtTheUsualRate) {
  {
    WavSoundSink sink(path_.string());
    playAlert(sink, nanoseconds{0});
  }
  const Wav wav = readWav(path_);
  EXPECT_EQ(wav.sampleRate, 44100u);
  const double rate = wav.sampleRate;
  const double seconds = 2.0 * kTenTicks.count() / 1e9;
  ASSERT_EQ(wav.samples.size(), static_cast<std::size_t>(seconds * rate + 0.5));
  const std::size_t split = static_cast<std::size_t>(kTenTicks.count() / 1e9 * rate + 0.5);
  struct Expect {
    std::size_t from, to;
    double hz;
  };
  for (const Expect& e :
       {Expect{0, split, 1193180.0 / kHigh}, Expect{split, wav.samples.size(), 1193180.0 / kLow}}) {
    auto lengths = runs(wav.samples, e.from, e.to);
    lengths.pop_back();  // the last half-period is cut short by the tone's end
    const double mean =
        std::accumulate(lengths.begin(), lengths.end(), 0.0) / static_cast<double>(lengths.size());
    EXPECT_NEAR(rate / (2 * mean), e.hz, e.hz * 0.01);
  }
}

TEST_F(WavOutput, RestsWithinATuneAreKeptAndTunesFollowEachOther) {
  constexpr std::uint32_t kRate = 1000;  // a sample per millisecond
  {
    WavSoundSink sink(path_.string(), kRate);
    play(sink, kHigh, milliseconds{0}, milliseconds{10});
    play(sink, kLow, milliseconds{110}, milliseconds{10});    // a rest of 100 ms
    play(sink, kHigh, milliseconds{9000}, milliseconds{10});  // the next tune
  }
  const Wav wav = readWav(path_);
  ASSERT_EQ(wav.samples.size(), 130u);
  for (std::size_t i = 10; i < 110; ++i) ASSERT_EQ(wav.samples[i], 0) << i;
  for (std::size_t i = 110; i < 130; ++i) ASSERT_NE(wav.samples[i], 0) << i;
}

TEST_F(WavOutput, WholeFileAfterEveryToneAndNoDriftOverManyTones) {
  WavSoundSink sink(path_.string());
  EXPECT_EQ(readWav(path_).samples.size(), 0u);
  // 1000 tones of 10 ticks: each rounds to whole samples, their sum does not drift.
  for (int i = 0; i < 1000; ++i) play(sink, kHigh, kTenTicks * i, kTenTicks);
  const Wav wav = readWav(path_);
  const double exact = 1000.0 * kTenTicks.count() / 1e9 * 44100;
  EXPECT_NEAR(static_cast<double>(wav.samples.size()), exact, 0.5);
}

// A pipe cannot go back to the header, so it is sent once, of unknown
// length, and every sample follows it: "wav:/dev/stdout | aplay" plays.
TEST_F(WavOutput, APipeGetsTheWholeTuneBehindAHeaderOfUnknownLength) {
  {
    WavSoundSink file(path_.string());
    playAlert(file, nanoseconds{0});
  }
  const Wav expected = readWav(path_);
  const std::filesystem::path fifo = temp_.path() / "sound.fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  {
    WavSoundSink stream(fifo.string());
    playAlert(stream, nanoseconds{0});
    EXPECT_EQ(stream.finish(), 0) << std::strerror(stream.finish());
  }
  std::vector<unsigned char> bytes;
  unsigned char chunk[4096];
  for (ssize_t got; (got = ::read(reader, chunk, sizeof chunk)) > 0;) {
    bytes.insert(bytes.end(), chunk, chunk + got);
  }
  ::close(reader);
  ASSERT_EQ(bytes.size(), 44 + 2 * expected.samples.size());
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
  EXPECT_EQ(le(bytes, 4, 4), 0xFFFFFFFFu);
  EXPECT_EQ(le(bytes, 24, 4), 44100u);
  EXPECT_EQ(le(bytes, 40, 4), 0xFFFFFFFFu);
  for (std::size_t i = 0; i < expected.samples.size(); ++i) {
    ASSERT_EQ(static_cast<std::int16_t>(le(bytes, 44 + 2 * i, 2)), expected.samples[i]) << i;
  }
}

TEST_F(WavOutput, UnwritableFileIsAnError) {
  EXPECT_THROW(WavSoundSink((path_ / "no" / "such.wav").string()), std::runtime_error);
}

// The sound system through SDL's own file output: its disk driver writes
// what the device would play to a file, at the pace of a real device, and
// plays nothing.
class AudioOutput : public WavOutput {
 protected:
  void SetUp() override {
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", heardPath_.c_str(), 1);
  }
  void TearDown() override {
    WavOutput::TearDown();
    std::filesystem::remove(heardPath_);
  }

  // What the device was given, without the silence before and after.
  std::vector<std::int16_t> heard() const {
    std::ifstream in(heardPath_, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
    std::vector<std::int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    const auto first = std::find_if(samples.begin(), samples.end(), [](auto v) { return v != 0; });
    const auto last = std::find_if(samples.rbegin(), samples.rend(), [](auto v) { return v != 0; });
    if (first == samples.end()) return {};
    return {first, last.base()};
  }

  std::filesystem::path heardPath_ = path_.string() + ".raw";
};

// Whether this process holds the file open: SDL's file output keeps it open
// exactly as long as its device is.
bool heldOpen(const std::filesystem::path& file) {
  for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    if (std::filesystem::read_symlink(fd.path(), error) == file) return true;
  }
  return false;
}

// Waits, within a deadline, for the file to be held open or let go.
bool becomesHeld(const std::filesystem::path& file, bool held) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds{10};
  while (heldOpen(file) != held) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(milliseconds{10});
  }
  return true;
}

// Opened before the tune, or by the tune itself, whose samples wait while
// the device opens: either way the device plays what the WAV file holds.
class AudioOutputOpened : public AudioOutput, public ::testing::WithParamInterface<bool> {};

TEST_P(AudioOutputOpened, PlaysWhatTheWavFileHoldsToTheLastSample) {
  const bool openedBefore = GetParam();
  const auto tune = [](pc::SoundSink& sink) {
    playAlert(sink, nanoseconds{0});
    play(sink, kLow, 2 * kTenTicks + milliseconds{30}, kTenTicks);  // after a short rest
  };
  {
    WavSoundSink wav(path_.string(), AudioSoundSink::kSampleRate);
    tune(wav);
  }
  std::unique_ptr<AudioSoundSink> audio;
  if (openedBefore) {
    audio = AudioSoundSink::open(std::chrono::seconds{5});
  } else {
    audio = std::make_unique<AudioSoundSink>(std::chrono::seconds{5});
  }
  tune(*audio);
  audio->finish();
  const Wav wav = readWav(path_);
  ASSERT_GT(wav.samples.size(), 0u);
  EXPECT_EQ(heard(), wav.samples);
}

INSTANTIATE_TEST_SUITE_P(BeforeOrByTheTune, AudioOutputOpened, ::testing::Bool(),
                         [](const auto& test) { return test.param ? "Before" : "ByTheTune"; });

// Nothing opens the device but a tune (or prepare()), and it is closed once
// the tune has been heard, so that SDL's thread does not wake the program
// while it waits; the next tune opens it again.
TEST_F(AudioOutput, TheDeviceIsOpenOnlyWhileATuneIsHeard) {
  AudioSoundSink audio(std::chrono::seconds{5});
  std::this_thread::sleep_for(milliseconds{50});
  EXPECT_FALSE(heldOpen(heardPath_)) << "opened before anything was to be heard";

  playAlert(audio, nanoseconds{0});
  ASSERT_TRUE(becomesHeld(heardPath_, true)) << "the tune did not open the device";
  ASSERT_TRUE(becomesHeld(heardPath_, false)) << "the device stayed open after the tune";
  const std::vector<std::int16_t> first = heard();

  // SDL's file output starts its file afresh at each opening.
  play(audio, kLow, std::chrono::seconds{10}, 3 * kTenTicks);
  ASSERT_TRUE(becomesHeld(heardPath_, true)) << "the second tune did not open the device";
  ASSERT_TRUE(becomesHeld(heardPath_, false));
  EXPECT_TRUE(audio.plays());

  std::vector<std::int16_t> alert;
  std::vector<std::int16_t> low;
  {
    WavSoundSink wav(path_.string(), AudioSoundSink::kSampleRate);
    playAlert(wav, nanoseconds{0});
  }
  alert = readWav(path_).samples;
  {
    WavSoundSink wav(path_.string(), AudioSoundSink::kSampleRate);
    play(wav, kLow, nanoseconds{0}, 3 * kTenTicks);
  }
  low = readWav(path_).samples;
  EXPECT_EQ(first, alert);
  EXPECT_EQ(heard(), low);
}

TEST_F(AudioOutput, ASoundSystemThatIsNotInstalledSaysSo) {
  try {
    loadSdlAudio("libfk3-no-such-sdl.so.0");
    ADD_FAILURE() << "loaded a library that does not exist";
  } catch (const AudioUnavailable& error) {
    EXPECT_NE(std::string(error.what()).find("libfk3-no-such-sdl.so.0"), std::string::npos)
        << error.what();
  }
}

TEST_F(AudioOutput, ASoundSystemWithoutTheDeviceSaysWhy) {
  ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  try {
    AudioSoundSink::open(std::chrono::seconds{5});
    ADD_FAILURE() << "opened a device of a driver that does not exist";
  } catch (const AudioUnavailable& error) {
    EXPECT_NE(std::string(error.what()).find("no-such-driver"), std::string::npos) << error.what();
  }
}

// In a terminal run standard error is the screen: what ALSA says of a
// device it cannot find (here, for want of any configuration) stays off it.
TEST_F(AudioOutput, ASoundSystemThatComplainsLeavesStandardErrorAlone) {
  ::setenv("SDL_AUDIODRIVER", "alsa", 1);
  ::setenv("ALSA_CONFIG_PATH", (path_.string() + ".no-such-config").c_str(), 1);
  ::testing::internal::CaptureStderr();
  EXPECT_THROW(AudioSoundSink::open(std::chrono::seconds{5}), AudioUnavailable);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  ::unsetenv("ALSA_CONFIG_PATH");
}

// A device that does not open (here a file output held up by a FIFO that
// nobody reads) is given up; once it opens after all, it is closed again.
TEST_F(AudioOutput, ADeviceThatHangsIsGivenUpAndClosedWhenItOpensLate) {
  ASSERT_EQ(::mkfifo(heardPath_.c_str(), 0600), 0);
  EXPECT_THROW(AudioSoundSink::open(milliseconds{100}), AudioUnavailable);
  const int fd = ::open(heardPath_.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(fd, 0);
  // The FIFO hangs up once the writer that came has closed it.
  bool closed = false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds{20};
  while (!closed && std::chrono::steady_clock::now() < deadline) {
    pollfd watched{fd, POLLIN, 0};
    ::poll(&watched, 1, 100);
    char buffer[4096];
    while (::read(fd, buffer, sizeof buffer) > 0) {
    }
    closed = (watched.revents & POLLHUP) != 0;
  }
  ::close(fd);
  EXPECT_TRUE(closed) << "the late device stayed open";
}

}  // namespace
}  // namespace host::sound
