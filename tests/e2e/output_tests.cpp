#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "harness.h"

// What the program writes besides the screen it draws: the help and version
// text, screen dumps, traces and recordings, and where they go.
namespace e2e {
namespace {

namespace fs = std::filesystem;

// Standard error holds only the line that tells where the run was left.
bool leftWithEscAlone(const std::string& text) {
  return text.rfind("fk3-install: Left with Esc ", 0) == 0 && text.find('\n') == text.size() - 1;
}

bool oneLine(const std::string& text) {
  return !text.empty() && text.find('\n') == text.size() - 1;
}

// Ends at an error message, so the run has sounded its alert tune.
constexpr const char* kToneThenEsc = "{Alt+C}Q:\\X{Enter}{Esc}";

TEST(Outputs, AnOutputThatCannotBeWrittenIsToldWithTheReasonAndSeventyFour) {
  TempDir temp;
  const std::string c = "C=" + temp.path().string();
  struct Case {
    std::vector<std::string> arguments;
    bool standardOutputFull;
    const char* named;
  };
  const Case cases[] = {
      {.arguments = {"--help"}, .standardOutputFull = true, .named = "standard output"},
      {.arguments = {"--version"}, .standardOutputFull = true, .named = "standard output"},
      {.arguments = {"--drive", c, "--keys", kToneThenEsc, "--trace", "/dev/full"},
       .standardOutputFull = false,
       .named = "--trace /dev/full"},
      {.arguments = {"--drive", c, "--keys", kToneThenEsc, "--screen", "/dev/full"},
       .standardOutputFull = false,
       .named = "--screen /dev/full"},
      {.arguments = {"--drive", c, "--keys", kToneThenEsc, "--sound", "wav:/dev/full"},
       .standardOutputFull = false,
       .named = "--sound wav:/dev/full"},
      {.arguments = {"--drive", c, "--keys", kToneThenEsc, "--screen", "-"},
       .standardOutputFull = true,
       .named = "--screen -"},
      {.arguments = {"--drive", c, "--keys", kToneThenEsc, "--trace", "-"},
       .standardOutputFull = true,
       .named = "--trace -"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.named);
    const Outcome o =
        runProgramAsGiven(k.arguments, temp.path(), {}, k.standardOutputFull ? "/dev/full" : "");
    EXPECT_EQ(o.status, 74);
    // The lost output in a line of its own, after the line that tells how
    // the program itself ended when it ran.
    const bool ran =
        std::find(k.arguments.begin(), k.arguments.end(), "--keys") != k.arguments.end();
    EXPECT_EQ(o.err.rfind("fk3-install: Left with Esc ", 0) == 0, ran) << o.err;
    EXPECT_EQ(countOf(o.err, "\n"), ran ? 2 : 1) << o.err;
    EXPECT_NE(o.err.find(std::string(k.named) + ": " + std::strerror(ENOSPC)), std::string::npos)
        << o.err;
  }
}

TEST(Outputs, ARecordingThatCouldBeWrittenHoldsTheTune) {
  TempDir temp;
  const fs::path wav = temp.path() / "tune.wav";
  const Outcome o = runProgramAsGiven({"--drive", "C=" + temp.path().string(), "--keys",
                                       kToneThenEsc, "--sound", "wav:" + wav.string()},
                                      temp.path());
  EXPECT_EQ(o.status, 3) << o.err;
  EXPECT_TRUE(leftWithEscAlone(o.err)) << o.err;
  EXPECT_GT(fs::file_size(wav), 44u);  // more than the header
}

TEST(Outputs, OutputFileThatCannotBeOpenedGivesTheSystemsReason) {
  TempDir temp;
  const std::string c = "C=" + temp.path().string();
  const std::string dir = temp.path().string();
  for (const std::string option : {"--screen", "--trace"}) {
    const Outcome o =
        runProgramAsGiven({"--drive", c, "--keys", "{Esc}", option, dir}, temp.path());
    EXPECT_EQ(o.status, 64);
    EXPECT_NE(o.err.find(option + " " + dir + ": " + std::strerror(EISDIR)), std::string::npos)
        << o.err;
  }
}

TEST(Outputs, DashIsStandardOutputForTheScreenAndTheTrace) {
  TempDir temp;
  const Outcome o = runProgramAsGiven(
      {"--drive", "C=" + temp.path().string(), "--keys", "{Esc}", "--screen", "-", "--trace", "-"},
      temp.path());
  EXPECT_EQ(o.status, 3) << o.err;
  // The trace is written as the run goes, the screen when it has ended.
  const auto terminate = o.out.find("INT 21 terminate");
  const auto esc = o.out.find("ESC EXIT");
  ASSERT_NE(terminate, std::string::npos);
  ASSERT_NE(esc, std::string::npos);
  EXPECT_LT(terminate, esc);
}

// Every output is truncated when it is opened, so one named twice, or named
// where a disk or the key script lies, would destroy what is there.
TEST(Outputs, AnOutputOnTheSameFileAsAnotherOrAnInputIsRefusedBeforeItIsTruncated) {
  TempDir temp;
  const fs::path disk = temp.path() / "disk.img";
  const fs::path keys = temp.path() / "keys.txt";
  const fs::path shared = temp.path() / "shared.txt";
  const fs::path out = temp.path() / "out.txt";
  const std::string diskBytes(4096, 'D');
  struct Case {
    std::vector<std::string> arguments;
    const char* first;
    const char* second;
  };
  const Case cases[] = {
      {{"--trace", disk.string()}, "the disk of drive A:", "--trace"},
      {{"--record", disk.string()}, "the disk of drive A:", "--record"},
      {{"--sound", "wav:" + disk.string()}, "the disk of drive A:", "--sound wav:"},
      {{"--screen", shared.string(), "--trace", shared.string()}, "--screen", "--trace"},
      {{"--keys-file", keys.string(), "--screen", keys.string()}, "--screen", "--keys-file"},
      // Standard output sent to the file that another output names.
      {{"--screen", "-", "--trace", out.string()}, "--screen -", "--trace"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.arguments.at(1));
    std::ofstream(disk, std::ios::binary) << diskBytes;
    std::ofstream(keys) << "{Esc}";
    std::ofstream(shared) << "kept";
    std::vector<std::string> arguments = {"--drive", "A=" + disk.string() + ",floppy", "--drive",
                                          "C=" + temp.path().string()};
    if (std::find(k.arguments.begin(), k.arguments.end(), "--keys-file") == k.arguments.end()) {
      arguments.insert(arguments.end(), {"--keys", "{Esc}"});
    }
    arguments.insert(arguments.end(), k.arguments.begin(), k.arguments.end());
    const Outcome o = runProgramAsGiven(arguments, temp.path(), {}, out);
    EXPECT_EQ(o.status, 64) << o.err;
    EXPECT_TRUE(oneLine(o.err)) << o.err;
    EXPECT_NE(o.err.find(k.first), std::string::npos) << o.err;
    EXPECT_NE(o.err.find(k.second), std::string::npos) << o.err;
    EXPECT_NE(o.err.find("are the same file"), std::string::npos) << o.err;
    EXPECT_EQ(readFile(disk), diskBytes);
    EXPECT_EQ(readFile(keys), "{Esc}");
    EXPECT_EQ(readFile(shared), "kept");
  }
}

// A terminal, a pipe or /dev/null takes any number of writers.
TEST(Outputs, OutputsMayShareADeviceThatIsNotAFile) {
  TempDir temp;
  const Outcome o = runProgramAsGiven(
      {"--drive", "C=" + temp.path().string(), "--keys", "{Esc}", "--screen", "/dev/null",
       "--trace", "/dev/null", "--record", "/dev/null", "--sound", "wav:/dev/null"},
      temp.path());
  EXPECT_EQ(o.status, 3) << o.err;
  EXPECT_TRUE(leftWithEscAlone(o.err)) << o.err;
}

// A drive's image called "-" is a file of that name, not the standard output
// that the screen goes to.
TEST(Outputs, AFloppyImageNamedDashIsNotStandardOutput) {
  TempDir temp;
  std::ofstream(temp.path() / "-") << std::string(4096, 'D');
  const std::string command = "cd '" + temp.path().string() + "' && '" + programPath().string() +
                              "' --drive A=-,floppy --drive C=. --keys '{Esc}' --screen - >out.txt";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 3);
  EXPECT_NE(readFile(temp.path() / "out.txt").find("ESC EXIT"), std::string::npos);
}

// A key script read from standard input is still the file it was read from.
TEST(Outputs, AnOutputOnTheKeyScriptReadFromStandardInputIsRefused) {
  TempDir temp;
  const fs::path keys = temp.path() / "keys.txt";
  std::ofstream(keys) << "{Esc}";
  const std::string command = "'" + programPath().string() + "' --drive C='" +
                              temp.path().string() + "' --keys-file - --screen '" + keys.string() +
                              "' <'" + keys.string() + "' 2>/dev/null";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 64);
  EXPECT_EQ(readFile(keys), "{Esc}");
}

TEST(Outputs, ClosedStandardErrorDoesNotSendMessagesIntoTheScreenFile) {
  TempDir temp;
  const fs::path screen = temp.path() / "last.txt";
  // The script runs out, so the run has a message for standard error.
  const std::string command = "exec 2>&- && '" + programPath().string() + "' --drive C='" +
                              temp.path().string() + "' --keys '' --screen '" + screen.string() +
                              "'";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 65);
  const std::string text = readFile(screen);
  EXPECT_EQ(text.find("ran out"), std::string::npos) << text;
  EXPECT_EQ(countOf(text, "\n"), 25);
}

// A screen file's name says its format, as a picture's does; a picture is
// never poured into a terminal.
TEST(Outputs, AJsonNameGivesJsonAndAPictureIsRefusedOnATerminal) {
  TempDir temp;
  const fs::path json = temp.path() / "last.JSON";
  Outcome o = runProgramAsGiven(
      {"--drive", "C=" + temp.path().string(), "--keys", "{Esc}", "--screen", json.string()},
      temp.path());
  EXPECT_EQ(o.status, 3) << o.err;
  EXPECT_EQ(readFile(json).rfind("{\"rows\":[", 0), 0u);
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(::grantpt(master), 0);
  ASSERT_EQ(::unlockpt(master), 0);
  o = runProgramAsGiven({"--drive", "C=" + temp.path().string(), "--keys", "{Esc}", "--screen", "-",
                         "--screen-format", "png"},
                        temp.path(), {}, ::ptsname(master));
  ::close(master);
  EXPECT_EQ(o.status, 64);
  EXPECT_NE(o.err.find("standard output is a terminal"), std::string::npos) << o.err;
}

}  // namespace
}  // namespace e2e
