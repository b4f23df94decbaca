/*
 * Compares two records of the same scripted tune: the raw samples that SDL's disk driver writes in
 * place of playing them, and the WAV file the program writes itself. Environment variables choose
 * the driver and its output file, so no sound hardware is needed. The raw file is trimmed of
 * silence before the comparison, the WAV file merely loses its header.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "harness.h"

// The speaker through the sound system, heard through SDL's file output,
// against the WAV file of the same run.
namespace e2e {
namespace {

namespace fs = std::filesystem;

// Ends at an error message, so the run has sounded its alert tune.
constexpr const char* kToneThenEsc = "{Alt+C}Q:\\X{Enter}{Esc}";

// Skips header bytes and takes the rest as 16-bit samples in the host's byte order; an odd last
// byte is dropped. A missing file reads as no bytes, so with a header of 44 it gives an empty
// result.
std::vector<std::int16_t> samples(const fs::path& path, std::size_t header) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
  if (bytes.size() < header) return {};
  std::vector<std::int16_t> values((bytes.size() - header) / 2);
  std::memcpy(values.data(), bytes.data() + header, values.size() * 2);
  return values;
}

// Without the device's silence before and after.
std::vector<std::int16_t> trimmed(const std::vector<std::int16_t>& values) {
  // Zeros between two sounding samples stay, since the cut is made at the first and the last
  // nonzero sample: 0 0 5 0 7 0 becomes 5 0 7. The base() of the reverse iterator already points
  // one past the last of them.
  const auto sounding = [](std::int16_t v) { return v != 0; };
  const auto first = std::find_if(values.begin(), values.end(), sounding);
  if (first == values.end()) return {};
  const auto last = std::find_if(values.rbegin(), values.rend(), sounding);
  return {first, last.base()};
}

TEST(Sound, AskedForTheSoundSystemPlaysTheWavFilesTuneAndOnlyThen) {
  TempDir temp;
  const fs::path heard = temp.path() / "heard.raw";
  const fs::path wav = temp.path() / "tune.wav";
  const std::map<std::string, std::string> env = {{"SDL_AUDIODRIVER", "disk"},
                                                  {"SDL_DISKAUDIOFILE", heard.string()}};
  const std::vector<std::string> run = {"--drive", "C=" + temp.path().string(), "--keys",
                                        kToneThenEsc};
  auto with = [&run](std::vector<std::string> more) {
    more.insert(more.begin(), run.begin(), run.end());
    return more;
  };

  // A scripted run is silent unless it asks.
  EXPECT_EQ(runProgramAsGiven(run, temp.path(), env).status, 3);
  // Must come before the run with --sound audio, which creates this file.
  EXPECT_FALSE(fs::exists(heard));

  const Outcome played = runProgramAsGiven(with({"--sound", "audio"}), temp.path(), env);
  EXPECT_EQ(played.status, 3) << played.err;
  const Outcome recorded = runProgramAsGiven(with({"--sound", "wav:" + wav.string()}), temp.path());
  EXPECT_EQ(recorded.status, 3) << recorded.err;
  const std::vector<std::int16_t> tune = samples(wav, 44);
  // Two empty lists would compare equal below, so a tune must be there first.
  ASSERT_FALSE(tune.empty());
  EXPECT_EQ(trimmed(samples(heard, 0)), tune);
}

TEST(Sound, AskedForTheSoundSystemWhereNoneOpensIsRefusedBeforeTheRun) {
  TempDir temp;
  const fs::path c = temp.path() / "c";
  fs::create_directory(c);
  const Outcome o = runProgramAsGiven(
      {"--drive", "C=" + c.string(), "--keys", "{Enter}{Enter}xx", "--sound", "audio"}, temp.path(),
      {{"SDL_AUDIODRIVER", "no-such-driver"}});
  EXPECT_EQ(o.status, 64);
  EXPECT_NE(o.err.find("--sound audio: "), std::string::npos) << o.err;
  EXPECT_TRUE(fs::is_empty(c)) << "nothing is installed";
}

}  // namespace
}  // namespace e2e
