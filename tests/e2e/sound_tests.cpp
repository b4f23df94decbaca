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
  EXPECT_FALSE(fs::exists(heard));

  const Outcome played = runProgramAsGiven(with({"--sound", "audio"}), temp.path(), env);
  EXPECT_EQ(played.status, 3) << played.err;
  const Outcome recorded = runProgramAsGiven(with({"--sound", "wav:" + wav.string()}), temp.path());
  EXPECT_EQ(recorded.status, 3) << recorded.err;
  const std::vector<std::int16_t> tune = samples(wav, 44);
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

// Whether the run loaded SDL, told by the dynamic linker's own log, which
// goes to a file of its own: the program keeps standard error quiet while
// the sound system opens.
bool loadsSdl(const std::vector<std::string>& arguments, const fs::path& scratch,
              std::map<std::string, std::string> env) {
  const fs::path log = scratch / "linker";
  fs::remove_all(log);
  fs::create_directory(log);
  env["LD_DEBUG"] = "files";
  env["LD_DEBUG_OUTPUT"] = (log / "log").string();
  const Outcome o = runProgramAsGiven(arguments, scratch, env);
  EXPECT_EQ(o.status, 3) << o.err;
  std::string logged;
  for (const auto& file : fs::directory_iterator(log)) logged += readFile(file.path());
  EXPECT_NE(logged.find("file="), std::string::npos) << "the linker logged nothing";
  return logged.find("file=libSDL2") != std::string::npos;
}

// SDL and the libraries behind it cost a run milliseconds and megabytes, so
// a run loads it only to play through it, even where a tune sounds.
TEST(Sound, OnlyARunThatPlaysThroughTheSoundSystemLoadsIt) {
  TempDir temp;
  const std::map<std::string, std::string> env = {
      {"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", (temp.path() / "heard.raw").string()}};
  const std::vector<std::string> run = {"--drive", "C=" + temp.path().string(), "--keys",
                                        kToneThenEsc};
  struct Case {
    std::vector<std::string> more;
    bool loads;
  };
  const std::string wav = "wav:" + (temp.path() / "tune.wav").string();
  for (const Case& c : std::vector<Case>{{{}, false},
                                         {{"--sound", "off"}, false},
                                         {{"--sound", "bell"}, false},
                                         {{"--sound", wav}, false},
                                         {{"--sound", "audio"}, true}}) {
    std::vector<std::string> arguments = run;
    arguments.insert(arguments.end(), c.more.begin(), c.more.end());
    EXPECT_EQ(loadsSdl(arguments, temp.path(), env), c.loads)
        << (c.more.empty() ? "scripted, no --sound" : c.more.back());
  }
}

}  // namespace
}  // namespace e2e
