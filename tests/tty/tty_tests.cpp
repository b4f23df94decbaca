#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

#include "test_support/temp_dir.h"
#include "test_support/tmux.h"

namespace tty_tests {

using test_support::runCommand;
using test_support::Tmux;
namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Waits until the process is in the given state of /proc/PID/stat ('T'
// stopped, 'S' sleeping, ...); false after the limit. With no limit it looks
// once.
bool waitForProcessState(pid_t pid, char state,
                         std::chrono::milliseconds limit = std::chrono::seconds{10}) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    const std::string stat = readFile("/proc/" + std::to_string(pid) + "/stat");
    // The state follows the command name, which is in parentheses.
    const auto close = stat.rfind(')');
    if (close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == state) {
      return true;
    }
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds{5});
  }
}

// Waits until the process has ended (a zombie or reaped); false after 10 s.
bool waitUntilGone(pid_t pid) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds{10};
  while (std::chrono::steady_clock::now() < deadline) {
    if (!fs::exists("/proc/" + std::to_string(pid)) || waitForProcessState(pid, 'Z', {})) {
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds{5});
  }
  return false;
}

// The whole program in a real terminal: a private tmux server runs a shell
// script that records the terminal's modes, runs fk3-install on temporary
// drives (A: a copy of the sample disk, C: empty), prints its exit status and
// records the modes again.
// How a test starts the program in its pane.
struct Launch {
  int columns = 80;
  int rows = 25;
  std::string options{};            // after the drives
  std::string driveA = "a,floppy";  // what --drive A= names: the sample disk's copy
  std::string environment{};        // shell lines run before the program, such as exports
};

class InTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(FK3_INSTALL_BINARY)) {
      GTEST_SKIP() << "the program is not built yet: " << FK3_INSTALL_BINARY;
    }
    std::string name = std::string("fk3-tty-") + std::to_string(::getpid()) + "-" +
                       ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(name.begin(), name.end(), '/', '-');  // a parameterised test's name
    temp_.emplace("fk3-tty");
    dir_ = temp_->path();
    fs::create_directories(dir_ / "c");
    fs::copy(FK3_SAMPLE_DISK, dir_ / "a", fs::copy_options::recursive);
    socket_ = name;
  }

  void TearDown() override {
    tmux_.reset();
    temp_.reset();
  }

  // The shell has job control, as a login shell does: the program runs in
  // the foreground as a process group of its own, and a stopped program
  // (exit status 148 for the shell) is brought back with fg once a line is
  // typed.
  void start(const Launch& launch = {}) {
    const fs::path script = dir_ / "run.sh";
    std::ofstream out(script);
    // Should this test die midway, the server goes with it instead of
    // waiting for keys forever.
    out << "(while kill -0 " << ::getpid() << "; do sleep 1; done; tmux -L " << socket_
        << " kill-server) >/dev/null 2>&1 &\n"
        << "set -m\n"
        << "cd '" << dir_.string() << "'\n"
        << "export LC_ALL=C.UTF-8\n"
        << launch.environment << "\n"
        << "stty -a > stty-before\n"
        << "sh -c 'echo $$ > program.pid; exec \"$0\" \"$@\"' '" << FK3_INSTALL_BINARY
        << "' --drive 'A=" << launch.driveA << "' --drive C=c --trace trace.log " << launch.options
        << "\n"
        << "status=$?\n"
        << "while [ $status = 148 ]; do\n"
        << "  stty -a > stty-stopped\n"
        << "  echo STOPPED\n"
        << "  read line\n"
        << "  fg >/dev/null\n"
        << "  status=$?\n"
        << "done\n"
        << "echo \"EXIT=$status\"\n"
        << "stty -a > stty-after\n"
        << "echo DONE\n"
        << "exec sleep 600\n";
    out.close();
    tmux_ = std::make_unique<Tmux>(socket_, launch.columns, launch.rows, script, "bash");
  }

  Tmux& tmux() { return *tmux_; }

  // Accepts the proposed target and source drive, as most runs begin, and
  // waits for the disk prompt.
  void acceptToTheDiskPrompt() {
    ASSERT_NO_FATAL_FAILURE(expectScreen("C:\\FK3"));
    tmux().sendKeys({"Enter"});
    ASSERT_NO_FATAL_FAILURE(expectScreen("floppy drive"));
    tmux().sendKeys({"Enter"});
    ASSERT_NO_FATAL_FAILURE(expectScreen("Press a key"));
  }

  // Waits for the text and fails the test, showing the screen, when it
  // does not come.
  void expectScreen(const std::string& text) {
    ASSERT_TRUE(tmux().waitForText(text)) << "waiting for \"" << text << "\"; the screen:\n"
                                          << tmux().capture();
  }

  // After the program's end: the terminal as the shell had it, and a trace
  // that was written to the end, the request the program ended in included.
  void expectTerminalSane() {
    ASSERT_NO_FATAL_FAILURE(expectScreen("DONE"));
    EXPECT_EQ(readFile(dir_ / "stty-after"), readFile(dir_ / "stty-before"));
    EXPECT_EQ(tmux().paneFormat("#{alternate_on}#{keypad_cursor_flag}#{keypad_flag}"), "000");
    const std::string trace = readFile(dir_ / "trace.log");
    EXPECT_TRUE(trace.ends_with("| did not return\n"))
        << "the trace ends with: " << trace.substr(trace.size() > 300 ? trace.size() - 300 : 0);
  }

  // The size of the WAV file that one alert tune makes: with it, a test can
  // tell that the program has answered a key at the disk prompt and shows the
  // prompt again, which looks the same on the screen as before the key.
  std::uintmax_t oneTuneBytes() {
    fs::create_directories(dir_ / "scratch");
    runCommand({FK3_INSTALL_BINARY, "--drive", "A=" + (dir_ / "nodisk").string() + ",floppy",
                "--drive", "C=" + (dir_ / "scratch").string(), "--keys", "{Enter}{Enter}{Esc}",
                "--sound", "wav:" + (dir_ / "one-tune.wav").string()});
    return fs::file_size(dir_ / "one-tune.wav");
  }

  // Waits until the WAV file holds at least the given number of bytes.
  void expectTunes(const fs::path& wav, std::uintmax_t bytes) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds{20};
    const auto size = [&] { return fs::exists(wav) ? fs::file_size(wav) : 0; };
    while (size() < bytes && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds{1});
    }
    ASSERT_GE(size(), bytes) << "no tune for the missing disk";
  }

  pid_t programPid() {
    const std::string pid = readFile(dir_ / "program.pid");
    return pid.empty() ? 0 : std::stoi(pid);
  }

  std::optional<test_support::TempDir> temp_;
  fs::path dir_;
  std::string socket_;
  std::unique_ptr<Tmux> tmux_;
};

TEST_F(InTerminal, CompleteInstallationByKeyboard) {
  start({.columns = 100, .rows = 30});
  ASSERT_NO_FATAL_FAILURE(acceptToTheDiskPrompt());
  tmux().sendKeys({"Space"});
  ASSERT_NO_FATAL_FAILURE(expectScreen("Copying Complete"));
  tmux().sendKeys({"Space"});
  ASSERT_NO_FATAL_FAILURE(expectScreen("EXIT=0"));

  // The last screen stays above the shell's output, as on DOS.
  const std::string screen = tmux().capture(false, true);
  const auto complete = screen.find("Copying Complete");
  ASSERT_NE(complete, std::string::npos) << screen;
  EXPECT_LT(complete, screen.find("EXIT=0"));
  // Below it, where the files are on this computer.
  const std::string where = "C:\\FK3 is " + (dir_ / "c" / "FK3").string() + " on this computer.";
  const auto named = screen.find(where);
  EXPECT_NE(named, std::string::npos) << screen;
  EXPECT_LT(complete, named);
  EXPECT_LT(named, screen.find("EXIT=0"));
  ASSERT_NO_FATAL_FAILURE(expectTerminalSane());

  std::size_t copied = 0;
  for (const auto& entry : fs::directory_iterator(dir_ / "a")) {
    if (entry.path().filename().string().starts_with(".")) continue;  // no DOS name
    const fs::path target = dir_ / "c" / "FK3" / entry.path().filename();
    EXPECT_EQ(readFile(target), readFile(entry.path())) << target;
    ++copied;
  }
  EXPECT_EQ(copied, 36u);
}

// A real drive: a loop device whose image is empty until the disk is "put
// in" (the image written and the device told its new size) while the
// installer waits at its disk prompt.
TEST_F(InTerminal, ADiskPutIntoAnEmptyDeviceIsRead) {
  if (::geteuid() != 0) GTEST_SKIP() << "loop devices can only be set up as root";
  if (!fs::exists("/dev/loop-control")) GTEST_SKIP() << "this kernel has no loop devices";
  if (std::system("command -v losetup mkfs.fat mcopy >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "losetup, dosfstools or mtools is missing";
  }
  const fs::path disk = dir_ / "disk.img";
  const fs::path drive = dir_ / "drive.img";
  ASSERT_EQ(std::system(("{ mkfs.fat -C '" + disk.string() +
                         "' 720 && MTOOLS_SKIP_CHECK=1 mcopy -m -i '" + disk.string() + "' '" +
                         (dir_ / "a").string() + "'/* ::/; } >/dev/null 2>&1")
                            .c_str()),
            0);
  { std::ofstream{drive}; }
  std::string device = runCommand({"losetup", "-f", "--show", drive.string()});
  while (!device.empty() && device.back() == '\n') device.pop_back();
  ASSERT_FALSE(device.empty()) << "losetup gave no loop device";
  struct Detach {
    std::string device;
    ~Detach() { runCommand({"losetup", "-d", device}); }
  } detach{device};

  const std::uintmax_t oneTune = oneTuneBytes();
  start({.options = "--sound wav:tune.wav", .driveA = device + ",floppy,readonly"});
  ASSERT_NO_FATAL_FAILURE(acceptToTheDiskPrompt());
  // The drive is still empty: the prompt comes again, after the tune. A key
  // sent before the prompt is back would be thrown away as typed ahead.
  tmux().sendKeys({"Space"});
  ASSERT_NO_FATAL_FAILURE(expectTunes(dir_ / "tune.wav", oneTune));
  ASSERT_NO_FATAL_FAILURE(expectScreen("Press a key"));
  EXPECT_EQ(tmux().capture().find("Copying"), std::string::npos) << tmux().capture();

  fs::copy_file(disk, drive, fs::copy_options::overwrite_existing);
  runCommand({"losetup", "-c", device});
  tmux().sendKeys({"Space"});
  ASSERT_NO_FATAL_FAILURE(expectScreen("Copying Complete"));
  tmux().sendKeys({"Space"});
  ASSERT_NO_FATAL_FAILURE(expectScreen("EXIT=0"));
  EXPECT_EQ(readFile(dir_ / "c" / "FK3" / "FK.COM"), readFile(dir_ / "a" / "FK.COM"));
}

TEST_F(InTerminal, EscOnTheFirstScreenLeavesWithCode3) {
  start();
  ASSERT_NO_FATAL_FAILURE(expectScreen("C:\\FK3"));
  tmux().sendKeys({"Escape"});
  ASSERT_NO_FATAL_FAILURE(expectScreen("EXIT=3"));
  // The whole last screen (scrolled by one row when "ESC EXIT" was printed),
  // its top now in the terminal's history.
  const std::string screen = tmux().capture(false, true);
  const auto title = screen.find("This program will copy");
  ASSERT_NE(title, std::string::npos) << screen;
  EXPECT_LT(title, screen.find("ESC EXIT"));
  EXPECT_LT(screen.find("ESC EXIT"), screen.find("EXIT=3"));
  ASSERT_NO_FATAL_FAILURE(expectTerminalSane());
  EXPECT_FALSE(fs::exists(dir_ / "c" / "FK3"));
  EXPECT_EQ(screen.find("on this computer"), std::string::npos) << "nothing was installed";
}

TEST_F(InTerminal, RecordsWhatTheTerminalWasSentWithRealTimes) {
  start({.options = "--record run.cast"});
  ASSERT_NO_FATAL_FAILURE(expectScreen("C:\\FK3"));
  tmux().sendKeys({"Enter"});
  ASSERT_NO_FATAL_FAILURE(expectScreen("floppy drive"));
  tmux().sendKeys({"Escape"});
  ASSERT_NO_FATAL_FAILURE(expectScreen("EXIT=3"));
  std::istringstream cast(readFile(dir_ / "run.cast"));
  std::string line;
  std::getline(cast, line);
  EXPECT_TRUE(line.starts_with("{\"version\":2,\"width\":80,\"height\":25,")) << line;
  std::vector<double> times;
  std::string all;
  while (std::getline(cast, line)) {
    times.push_back(std::stod(line.substr(1)));
    all += line;
  }
  ASSERT_GE(times.size(), 3u);
  EXPECT_TRUE(std::is_sorted(times.begin(), times.end()));
  // The keys came from a person, well after the first screen.
  EXPECT_GT(times.back() - times.front(), 0.01);
  EXPECT_NE(all.find("This program will copy"), std::string::npos);
  EXPECT_NE(all.find("floppy drive"), std::string::npos);
  ASSERT_NO_FATAL_FAILURE(expectTerminalSane());
}

TEST_F(InTerminal, EditingKeysAsTheTerminalSendsThem) {
  start();
  ASSERT_NO_FATAL_FAILURE(expectScreen("C:\\FK3"));
  // Alt+C clears the field; typed letters are upper-cased; Backspace, Home,
  // the arrows, Ins and Del arrive as the field editor's keys.
  tmux().sendKeys(
      {"M-c", "c:\\newx", "BSpace", "Home", "Right", "Right", "Right", "IC", "x", "DC", "Enter"});
  ASSERT_NO_FATAL_FAILURE(expectScreen("installed in C:\\XEW"));
  tmux().sendKeys({"Escape"});
  ASSERT_NO_FATAL_FAILURE(expectScreen("EXIT=3"));
}

// A path pasted into the field arrives as one burst of bytes, much faster
// than any keyboard types. Each key must still reach the field: none dropped
// as a key into a full keyboard buffer, none out of order.
TEST_F(InTerminal, APastedPathArrivesWhole) {
  start();
  ASSERT_NO_FATAL_FAILURE(expectScreen("C:\\FK3"));
  const std::string pasted = "C:\\PASTED\\ABCDEFGHIJKLMNOPQRSTUVWXYZ01";
  tmux().sendKeys({"M-c"});
  tmux().command({"send-keys", "-t", "0", "-l", pasted});
  ASSERT_NO_FATAL_FAILURE(expectScreen(pasted));
  tmux().sendKeys({"Escape"});
  ASSERT_NO_FATAL_FAILURE(expectScreen("EXIT=3"));
}

// The SGR state in force at the first occurrence of `text` in a line of
// `capture-pane -e` output: the numbers of every parameter since the last
// reset.
std::vector<int> sgrBefore(const std::string& line, const std::string& text) {
  std::vector<int> state;
  const std::size_t end = line.find(text);
  for (std::size_t at = 0; at < end && at != std::string::npos;) {
    if (line.compare(at, 2, "\x1b[") != 0) {
      ++at;
      continue;
    }
    const std::size_t final = line.find('m', at);
    std::stringstream parameters(line.substr(at + 2, final - at - 2));
    for (std::string field; std::getline(parameters, field, ';');) {
      const int value = field.empty() ? 0 : std::stoi(field);
      if (value == 0)
        state.clear();
      else
        state.push_back(value);
    }
    at = final + 1;
  }
  return state;
}

TEST_F(InTerminal, EditFieldInBlackOnLightGrey) {
  start();
  ASSERT_NO_FATAL_FAILURE(expectScreen("C:\\FK3"));
  const std::string coloured = tmux().capture(true);
  std::istringstream lines(coloured);
  bool sawField = false;
  for (std::string line; std::getline(lines, line);) {
    if (line.find("C:\\FK3") == std::string::npos || line.find("accept") != std::string::npos ||
        line.find("example") != std::string::npos) {
      continue;
    }
    const std::vector<int> sgr = sgrBefore(line, "C:\\FK3");
    // Black (30) on light grey (47), the last colours set before the field.
    int foreground = -1, background = -1;
    for (int value : sgr) {
      if ((value >= 30 && value <= 37) || (value >= 90 && value <= 97)) foreground = value;
      if (value >= 40 && value <= 47) background = value;
    }
    EXPECT_EQ(foreground, 30) << line;
    EXPECT_EQ(background, 47) << line;
    sawField = true;
  }
  EXPECT_TRUE(sawField) << coloured;
}

TEST_F(InTerminal, SmallWindowAsksToEnlargeAndRedrawsWhenLargeEnough) {
  start({.columns = 100, .rows = 30});
  ASSERT_NO_FATAL_FAILURE(expectScreen("C:\\FK3"));
  tmux().resize(70, 20);
  ASSERT_NO_FATAL_FAILURE(expectScreen("enlarge"));
  EXPECT_EQ(tmux().capture().find("Installation Program"), std::string::npos);
  tmux().resize(90, 26);
  ASSERT_TRUE(tmux().waitFor([](const std::string& screen) {
    return screen.find("Installation Program") != std::string::npos &&
           screen.find("C:\\FK3") != std::string::npos &&
           screen.find("enlarge") == std::string::npos;
  })) << tmux().capture();
  // Still answering keys after the resizes.
  tmux().sendKeys({"Escape"});
  ASSERT_NO_FATAL_FAILURE(expectScreen("EXIT=3"));
}

// Keys typed while the program copies reach the keyboard buffer as they are
// typed, so the drain before the completion message throws them away. The
// last file is made large (and sparse on the source) so that the copy lasts
// long enough to type into; the keys go out once that file has been started.
TEST_F(InTerminal, KeysTypedDuringTheCopyDoNotAnswerTheCompletion) {
  struct Case {
    const char* typedDuringCopy;
    const char* answer;
    const char* status;
  };
  const Case cases[] = {
      {"q", "Escape", "EXIT=3"},
      {"Escape", "Space", "EXIT=0"},
  };
  constexpr std::uintmax_t kLastFileBytes = 384u << 20;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typedDuringCopy);
    fs::remove_all(dir_ / "c");
    fs::create_directories(dir_ / "c");
    fs::resize_file(dir_ / "a" / "README.DOC", kLastFileBytes);
    start();
    ASSERT_NO_FATAL_FAILURE(acceptToTheDiskPrompt());
    tmux().sendKeys({"Space"});
    const fs::path last = dir_ / "c" / "FK3" / "README.DOC";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds{20};
    while (!fs::exists(last) && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds{1});
    }
    ASSERT_TRUE(fs::exists(last)) << tmux().capture();
    tmux().sendKeys({c.typedDuringCopy});
    ASSERT_EQ(tmux().capture().find("Copying Complete"), std::string::npos)
        << "the copy ended before the keys were typed; make the last file larger";
    ASSERT_NO_FATAL_FAILURE(expectScreen("Copying Complete"));
    tmux().sendKeys({c.answer});
    ASSERT_NO_FATAL_FAILURE(expectScreen(c.status));
    EXPECT_EQ(fs::file_size(last), kLastFileBytes);
    tmux_.reset();
  }
}

// The disk prompt's key and one typed right behind it: the second arrives
// while the program looks for the disk, so when the disk is missing the
// prompt shown again still waits for a key of its own. The alert tune goes
// to a WAV file, which tells when the disk has been looked for and when the
// tune is over; a scripted run gives the size of one tune.
TEST_F(InTerminal, AKeyTypedWithTheDiskPromptsKeyDoesNotAnswerThePromptShownAgain) {
  const std::uintmax_t oneTune = oneTuneBytes();
  fs::rename(dir_ / "a", dir_ / "disk");
  start({.options = "--sound wav:tune.wav"});
  ASSERT_NO_FATAL_FAILURE(acceptToTheDiskPrompt());
  tmux().sendKeys({"x", "Escape"});
  ASSERT_NO_FATAL_FAILURE(expectTunes(dir_ / "tune.wav", oneTune));
  // With the disk in, only a new key starts the copy.
  fs::rename(dir_ / "disk", dir_ / "a");
  tmux().sendKeys({"Space"});
  ASSERT_NO_FATAL_FAILURE(expectScreen("Copying Complete"));
  tmux().sendKeys({"Space"});
  ASSERT_NO_FATAL_FAILURE(expectScreen("EXIT=0"));
}

TEST_F(InTerminal, ErrorBoxEndsWithCode2) {
  fs::remove(dir_ / "a" / "FK.CFG");
  start();
  ASSERT_NO_FATAL_FAILURE(acceptToTheDiskPrompt());
  tmux().sendKeys({"Space"});
  ASSERT_NO_FATAL_FAILURE(expectScreen("EXIT=2"));
  const std::string screen = tmux().capture(false, true);
  EXPECT_NE(screen.find("File not found"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("on this computer"), std::string::npos) << "nothing was installed";
  ASSERT_NO_FATAL_FAILURE(expectTerminalSane());
}

// By default the tune plays through the sound system where a device opens
// (here SDL's file output), and rings the bell where none does, or where the
// sound system is that of a machine reached over SSH.
struct DefaultSound {
  const char* name;
  const char* environment;
  bool throughTheSoundSystem;
};

class DefaultSoundInTerminal : public InTerminal,
                               public ::testing::WithParamInterface<DefaultSound> {};

TEST_P(DefaultSoundInTerminal, PlaysTheTuneWhereItCanAndRingsTheBellElsewhere) {
  fs::remove(dir_ / "a" / "FK.CFG");
  Launch launch;
  launch.environment = GetParam().environment;
  start(launch);
  ASSERT_NO_FATAL_FAILURE(acceptToTheDiskPrompt());
  tmux().sendKeys({"Space"});
  ASSERT_NO_FATAL_FAILURE(expectScreen("EXIT=2"));
  const std::string heard = readFile(dir_ / "heard.raw");
  const bool sounded = std::any_of(heard.begin(), heard.end(), [](char b) { return b != 0; });
  EXPECT_EQ(sounded, GetParam().throughTheSoundSystem);
  EXPECT_EQ(tmux().paneFormat("#{window_bell_flag}"), GetParam().throughTheSoundSystem ? "0" : "1");
  ASSERT_NO_FATAL_FAILURE(expectTerminalSane());
}

INSTANTIATE_TEST_SUITE_P(
    Where, DefaultSoundInTerminal,
    ::testing::Values(DefaultSound{"Device",
                                   "export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=heard.raw", true},
                      DefaultSound{"NoDevice", "export SDL_AUDIODRIVER=no-such-driver", false},
                      DefaultSound{"OverSsh",
                                   "export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=heard.raw "
                                   "SSH_CONNECTION='192.0.2.1 50000 192.0.2.2 22'",
                                   false}),
    [](const auto& info) { return std::string(info.param.name); });

// The terminal's own keys for signals keep their meaning: Ctrl+C ends the run
// as SIGINT does and Ctrl+\ as SIGQUIT, at whichever prompt.
struct SignalKey {
  const char* key;
  bool atCompletion;
  int status;
};

class SignalKeyInTerminal : public InTerminal, public ::testing::WithParamInterface<SignalKey> {};

TEST_P(SignalKeyInTerminal, EndsTheRunAsItsSignal) {
  const SignalKey& c = GetParam();
  start();
  ASSERT_NO_FATAL_FAILURE(expectScreen("C:\\FK3"));
  if (c.atCompletion) {
    tmux().sendKeys({"Enter"});
    ASSERT_NO_FATAL_FAILURE(expectScreen("floppy drive"));
    tmux().sendKeys({"Enter"});
    ASSERT_NO_FATAL_FAILURE(expectScreen("Press a key"));
    tmux().sendKeys({"Space"});
    ASSERT_NO_FATAL_FAILURE(expectScreen("Copying Complete"));
  }
  tmux().sendKeys({c.key});
  ASSERT_NO_FATAL_FAILURE(expectScreen("EXIT=" + std::to_string(c.status)));
  ASSERT_NO_FATAL_FAILURE(expectTerminalSane());
}

INSTANTIATE_TEST_SUITE_P(Keys, SignalKeyInTerminal,
                         ::testing::Values(SignalKey{"C-c", false, 130},
                                           SignalKey{"C-\\", false, 131},
                                           SignalKey{"C-c", true, 130}));

// Ctrl+Z, or SIGTSTP from outside, gives the terminal back to the shell as
// it was and stops; fg sets it up again and draws the screen anew.
class SuspendInTerminal : public InTerminal, public ::testing::WithParamInterface<bool> {};

TEST_P(SuspendInTerminal, GivesTheTerminalBackAndFgRedraws) {
  const bool fromOutside = GetParam();
  start();
  ASSERT_NO_FATAL_FAILURE(expectScreen("C:\\FK3"));
  tmux().sendKeys({"End", "X"});
  ASSERT_NO_FATAL_FAILURE(expectScreen("C:\\FK3X"));
  if (fromOutside) {
    ASSERT_EQ(::kill(programPid(), SIGTSTP), 0);
  } else {
    tmux().sendKeys({"C-z"});
  }
  ASSERT_NO_FATAL_FAILURE(expectScreen("STOPPED"));
  EXPECT_EQ(tmux().paneFormat("#{alternate_on}#{keypad_cursor_flag}#{keypad_flag}"), "000");
  EXPECT_EQ(readFile(dir_ / "stty-stopped"), readFile(dir_ / "stty-before"));
  tmux().sendKeys({"Enter"});
  // The whole screen again, the field as it was left.
  ASSERT_TRUE(tmux().waitFor([](const std::string& screen) {
    return screen.find("Installation Program") != std::string::npos &&
           screen.find("C:\\FK3X") != std::string::npos &&
           screen.find("STOPPED") == std::string::npos;
  })) << tmux().capture();
  EXPECT_EQ(tmux().paneFormat("#{alternate_on}"), "1");
  tmux().sendKeys({"Escape"});
  ASSERT_NO_FATAL_FAILURE(expectScreen("EXIT=3"));
  ASSERT_NO_FATAL_FAILURE(expectTerminalSane());
}

INSTANTIATE_TEST_SUITE_P(CtrlZOrSignal, SuspendInTerminal, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Sigtstp" : "CtrlZ"; });

// Over a slow link the bytes of one key may arrive apart. With ESCDELAY set,
// as for curses programs, an arrow key whose bytes come 150 ms apart moves
// the cursor instead of being an Esc, which would cancel the installation.
TEST_F(InTerminal, EscdelayKeepsAKeyWhoseBytesArriveApartOneKey) {
  start({.environment = "export ESCDELAY=1000"});
  ASSERT_NO_FATAL_FAILURE(expectScreen("C:\\FK3"));
  tmux().sendKeys({"End"});
  tmux().sendKeys({"Escape"});
  std::this_thread::sleep_for(std::chrono::milliseconds{150});
  tmux().command({"send-keys", "-l", "[D"});  // the rest of the Left arrow
  tmux().sendKeys({"Y"});                     // typed over the 3
  ASSERT_NO_FATAL_FAILURE(expectScreen("C:\\FKY"));
  tmux().sendKeys({"Escape"});
  ASSERT_NO_FATAL_FAILURE(expectScreen("EXIT=3"));
  ASSERT_NO_FATAL_FAILURE(expectTerminalSane());
}

// Stopped from outside where no shell takes the terminal (no job control),
// the program is still the terminal's reader: what is typed meanwhile was
// typed for it and comes through once it goes on.
TEST_F(InTerminal, KeysTypedWhileStoppedFromOutsideAreKept) {
  start({.environment = "set +m"});
  ASSERT_NO_FATAL_FAILURE(expectScreen("C:\\FK3"));
  const pid_t program = programPid();
  ASSERT_GT(program, 0);
  ASSERT_EQ(::kill(program, SIGSTOP), 0);
  ASSERT_TRUE(waitForProcessState(program, 'T'));
  tmux().sendKeys({"End", "X"});
  // Into the terminal's input queue before the program goes on.
  std::this_thread::sleep_for(std::chrono::milliseconds{300});
  ASSERT_EQ(::kill(program, SIGCONT), 0);
  ASSERT_NO_FATAL_FAILURE(expectScreen("C:\\FK3X"));
  tmux().sendKeys({"Escape"});
  ASSERT_NO_FATAL_FAILURE(expectScreen("EXIT=3"));
  ASSERT_NO_FATAL_FAILURE(expectTerminalSane());
}

// Another program of the same pipeline reads the terminal too, and takes the
// bytes of some keys before the installer can: the terminal is still there,
// so the installer goes on waiting, and answers the keys that reach it.
TEST_F(InTerminal, KeysThatAnotherReaderTakesDoNotEndTheRun) {
  const fs::path script = dir_ / "shared.sh";
  {
    std::ofstream out(script);
    out << "(while kill -0 " << ::getpid() << "; do sleep 1; done; tmux -L " << socket_
        << " kill-server) >/dev/null 2>&1 &\n"
        << "cd '" << dir_.string() << "'\n"
        << "export LC_ALL=C.UTF-8\n"
        << "{ '" << FK3_INSTALL_BINARY << "' --drive A=a,floppy --drive C=c --sound off; "
        << "echo \"EXIT=$?\" > exit.txt; } |\n"
        << "  { echo $BASHPID > thief.pid; exec dd if=/dev/tty of=/dev/null bs=1 2>/dev/null; }\n"
        << "cat exit.txt\n"
        << "exec sleep 600\n";
  }
  tmux_ = std::make_unique<Tmux>(socket_, 80, 25, script, "bash");
  ASSERT_NO_FATAL_FAILURE(expectScreen("C:\\FK3"));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds{20};
  while (readFile(dir_ / "thief.pid").empty() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds{10});
  }
  const std::string thief = readFile(dir_ / "thief.pid");
  ASSERT_FALSE(thief.empty());
  // Single bytes, so that no key is split between the two readers.
  for (int i = 0; i < 30; ++i) {
    tmux().sendKeys({"x"});
    std::this_thread::sleep_for(std::chrono::milliseconds{20});
  }
  ASSERT_EQ(::kill(std::stoi(thief), SIGTERM), 0);
  // Gone before the next key, which it would otherwise take.
  ASSERT_TRUE(waitUntilGone(std::stoi(thief)));
  EXPECT_FALSE(fs::exists(dir_ / "exit.txt")) << readFile(dir_ / "exit.txt");
  tmux().sendKeys({"Escape"});
  ASSERT_NO_FATAL_FAILURE(expectScreen("EXIT=3"));
}

// The terminal goes away while the program waits for a key, and no SIGHUP
// says so (the shell ignored it, and so the program keeps it ignored): the
// hung-up terminal itself ends the run as a hangup does.
TEST_F(InTerminal, ATerminalThatGoesAwayEndsTheRunWithHangupsIgnored) {
  const fs::path script = dir_ / "ignoring.sh";
  {
    std::ofstream out(script);
    out << "cd '" << dir_.string() << "'\n"
        << "export LC_ALL=C.UTF-8\n"
        << "trap '' HUP\n"
        << "'" << FK3_INSTALL_BINARY << "' --drive A=a,floppy --drive C=c --sound off\n"
        << "echo $? > status.tmp && mv status.tmp status\n";
  }
  tmux_ = std::make_unique<Tmux>(socket_, 80, 25, script, "bash");
  ASSERT_NO_FATAL_FAILURE(expectScreen("C:\\FK3"));
  tmux_.reset();  // the server goes, and with it the terminal
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds{20};
  while (!fs::exists(dir_ / "status") && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds{10});
  }
  EXPECT_EQ(readFile(dir_ / "status"), std::to_string(128 + SIGHUP) + "\n");
}

// A signal that would end the process, while the program waits for a key.
class SignalAtThePrompt : public InTerminal, public ::testing::WithParamInterface<int> {};

TEST_P(SignalAtThePrompt, RestoresTheTerminalAndExitsWith128PlusTheSignal) {
  start();
  ASSERT_NO_FATAL_FAILURE(expectScreen("C:\\FK3"));
  const pid_t program = programPid();
  ASSERT_GT(program, 0);
  ASSERT_EQ(::kill(program, GetParam()), 0);
  ASSERT_NO_FATAL_FAILURE(expectScreen("EXIT=" + std::to_string(128 + GetParam())));
  ASSERT_NO_FATAL_FAILURE(expectTerminalSane());
}

INSTANTIATE_TEST_SUITE_P(Endings, SignalAtThePrompt,
                         ::testing::Values(SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGPIPE, SIGALRM,
                                           SIGRTMIN + 2),
                         [](const auto& info) { return std::to_string(info.param); });

// The pane's rows, one string each.
std::vector<std::string> rowsOf(const std::string& screen) {
  std::vector<std::string> rows;
  std::istringstream lines(screen);
  for (std::string line; std::getline(lines, line);) rows.push_back(line);
  return rows;
}

TEST_F(InTerminal, EightyByTwentyFourShowsEveryScreenWhole) {
  start({.rows = 24});
  ASSERT_NO_FATAL_FAILURE(expectScreen("press the ESCAPE key"));
  std::vector<std::string> rows = rowsOf(tmux().capture());
  ASSERT_GE(rows.size(), 2u);
  EXPECT_NE(rows[0].find("Installation Program"), std::string::npos);
  EXPECT_NE(rows[2].find("This program will copy"), std::string::npos);
  // A refusal on the screen's rows 23 and 24 is in view, and so is the field.
  tmux().sendKeys({"M-c", "A:\\X", "Enter"});
  ASSERT_NO_FATAL_FAILURE(expectScreen("cannot be installed on drive A"));
  EXPECT_NE(tmux().capture().find("A:\\X"), std::string::npos);
  tmux().sendKeys({"M-c", "C:\\FK3", "Enter"});
  ASSERT_NO_FATAL_FAILURE(expectScreen("floppy drive"));
  tmux().sendKeys({"Enter"});
  // The screen's row 25.
  ASSERT_NO_FATAL_FAILURE(expectScreen("To abort INSTALL"));
  ASSERT_NO_FATAL_FAILURE(expectScreen("Press a key"));
  tmux().sendKeys({"Space"});
  ASSERT_NO_FATAL_FAILURE(expectScreen("Copying Complete"));
  rows = rowsOf(tmux().capture());
  ASSERT_EQ(rows.size(), 24u);
  EXPECT_NE(rows[23].find("To abort INSTALL"), std::string::npos);
  tmux().sendKeys({"Space"});
  ASSERT_NO_FATAL_FAILURE(expectScreen("EXIT=0"));
  ASSERT_NO_FATAL_FAILURE(expectTerminalSane());
  EXPECT_TRUE(fs::exists(dir_ / "c" / "FK3"));
}

TEST_F(InTerminal, KeysAreHeldWhileTheWindowIsTooSmall) {
  start();
  ASSERT_NO_FATAL_FAILURE(expectScreen("C:\\FK3"));
  tmux().resize(60, 20);
  ASSERT_NO_FATAL_FAILURE(expectScreen("enlarge"));
  tmux().sendKeys({"Escape"});
  // The program has seen the Esc and another resize since, and is still
  // waiting.
  tmux().resize(60, 19);
  ASSERT_NO_FATAL_FAILURE(expectScreen("now 60 x 19"));
  EXPECT_EQ(tmux().capture().find("EXIT="), std::string::npos);
  tmux().resize(80, 25);
  ASSERT_NO_FATAL_FAILURE(expectScreen("EXIT=3"));
  ASSERT_NO_FATAL_FAILURE(expectTerminalSane());
}

TEST_F(InTerminal, LastScreenIsCutToTheWindowsWidth) {
  start({.columns = 100, .rows = 30});
  ASSERT_NO_FATAL_FAILURE(expectScreen("C:\\FK3"));
  tmux().resize(60, 30);
  ASSERT_NO_FATAL_FAILURE(expectScreen("enlarge"));
  const pid_t program = programPid();
  ASSERT_GT(program, 0);
  ASSERT_EQ(::kill(program, SIGTERM), 0);
  ASSERT_NO_FATAL_FAILURE(expectScreen("EXIT=143"));
  const std::string screen = tmux().capture(false, true);
  EXPECT_NE(screen.find("This program will copy"), std::string::npos) << screen;
  // The end of that row would be a line of its own if the row wrapped.
  EXPECT_EQ(screen.find("hard disk"), std::string::npos) << screen;
}

TEST_F(InTerminal, Vt100WithoutUtf8ShowsNoPaddingAndDrawsLinesAndBlocks) {
  start({.environment = "export TERM=vt100 LC_ALL=C"});
  ASSERT_NO_FATAL_FAILURE(expectScreen("C:\\FK3"));
  std::vector<std::string> rows = rowsOf(tmux().capture());
  ASSERT_GE(rows.size(), 2u);
  EXPECT_EQ(rows[0], std::string(20, ' ') + "FolioKeeperSuite 3 Installation Program") << rows[0];
  EXPECT_EQ(tmux().capture().find("$<"), std::string::npos);
  // The title's line in the alternate character set (SO, then q for a line).
  const std::vector<std::string> coloured = rowsOf(tmux().capture(true));
  EXPECT_NE(coloured[1].find("\x0eqqqqqqqqqq"), std::string::npos) << coloured[1];
  tmux().sendKeys({"Enter"});
  ASSERT_NO_FATAL_FAILURE(expectScreen("floppy drive"));
  // The drive field's blocks are blanks; its letter in reverse video.
  rows = rowsOf(tmux().capture());
  ASSERT_GE(rows.size(), 15u);
  EXPECT_EQ(rows[14], std::string(37, ' ') + "A:") << rows[14];
  EXPECT_NE(rowsOf(tmux().capture(true))[14].find("\x1b[7m A:"), std::string::npos);
  tmux().sendKeys({"Escape"});
  ASSERT_NO_FATAL_FAILURE(expectScreen("EXIT=3"));
  ASSERT_NO_FATAL_FAILURE(expectTerminalSane());
}

TEST_F(InTerminal, NoColorShowsTheMonochromeRendition) {
  start({.environment = "export NO_COLOR=1"});
  ASSERT_NO_FATAL_FAILURE(expectScreen("C:\\FK3"));
  const std::string coloured = tmux().capture(true);
  // Every SGR parameter of the pane (tmux adds 39 and 49, its defaults).
  for (std::size_t at = coloured.find("\x1b["); at != std::string::npos;
       at = coloured.find("\x1b[", at + 1)) {
    const std::size_t final = coloured.find_first_not_of("0123456789;", at + 2);
    if (final == std::string::npos || coloured[final] != 'm') continue;
    std::stringstream parameters(coloured.substr(at + 2, final - at - 2));
    for (std::string field; std::getline(parameters, field, ';');) {
      const int value = field.empty() ? 0 : std::stoi(field);
      const bool colour = (value >= 30 && value <= 47) || (value >= 90 && value <= 107);
      EXPECT_FALSE(colour && value != 39) << "colour " << value;
    }
  }
  // The edit field in reverse video, as on the monochrome adapter.
  bool sawField = false;
  for (const std::string& line : rowsOf(coloured)) {
    if (line.find("C:\\FK3") == std::string::npos || line.find("accept") != std::string::npos ||
        line.find("example") != std::string::npos) {
      continue;
    }
    const std::vector<int> sgr = sgrBefore(line, "C:\\FK3");
    EXPECT_NE(std::find(sgr.begin(), sgr.end(), 7), sgr.end()) << line;
    sawField = true;
  }
  EXPECT_TRUE(sawField) << coloured;
  tmux().sendKeys({"Escape"});
  ASSERT_NO_FATAL_FAILURE(expectScreen("EXIT=3"));
}

TEST_F(InTerminal, TheUsersOwnCursorShapeComesBackAtTheEnd) {
  start();
  ASSERT_NO_FATAL_FAILURE(expectScreen("C:\\FK3"));
  const fs::path output = dir_ / "output";
  tmux().command({"pipe-pane", "-t", "0", "-o", "cat > '" + output.string() + "'"});
  tmux().sendKeys({"Escape"});
  ASSERT_NO_FATAL_FAILURE(expectScreen("EXIT=3"));
  std::string bytes;
  for (int tries = 0; tries < 100 && bytes.find("EXIT=3") == std::string::npos; ++tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds{50});
    bytes = readFile(output);
  }
  const std::size_t reset = bytes.find("\x1b[0 q");
  ASSERT_NE(reset, std::string::npos) << bytes;
  // Nothing forces a steady block after it.
  EXPECT_EQ(bytes.find("\x1b[2 q", reset), std::string::npos);
}

// Standard output left on the terminal, or the terminal named outright: what
// went there would break up the installer's screen, or vanish with the
// alternate screen, so the run is refused before it draws anything.
TEST_F(InTerminal, AnOutputToTheTerminalItselfIsRefused) {
  const std::string socket = socket_;
  int run = 0;
  // Each run has a server of its own: one just killed may still hold its
  // socket.
  const auto startAnew = [&](const Launch& launch) {
    tmux_.reset();
    socket_ = socket + "-" + std::to_string(++run);
    start(launch);
  };
  for (const std::string option : {"--trace -", "--screen -", "--record /dev/tty"}) {
    SCOPED_TRACE(option);
    startAnew({.options = option});
    ASSERT_NO_FATAL_FAILURE(expectScreen("EXIT=64"));
    const std::string screen = tmux().capture();
    EXPECT_NE(screen.find("the terminal the installer draws on"), std::string::npos) << screen;
    EXPECT_EQ(screen.find("FolioKeeperSuite"), std::string::npos) << screen;
    ASSERT_NO_FATAL_FAILURE(expectScreen("DONE"));
    EXPECT_EQ(readFile(dir_ / "stty-after"), readFile(dir_ / "stty-before"));
  }
  // Redirected, standard output is a file like any other.
  startAnew({.options = "--screen - > last.txt"});
  ASSERT_NO_FATAL_FAILURE(expectScreen("C:\\FK3"));
  tmux().sendKeys({"Escape"});
  ASSERT_NO_FATAL_FAILURE(expectScreen("EXIT=3"));
  EXPECT_NE(readFile(dir_ / "last.txt").find("ESC EXIT"), std::string::npos);
  // A WAV file named "-" is a file of that name, never standard output.
  startAnew({.options = "--sound wav:-"});
  ASSERT_NO_FATAL_FAILURE(expectScreen("C:\\FK3"));
  tmux().sendKeys({"Escape"});
  ASSERT_NO_FATAL_FAILURE(expectScreen("EXIT=3"));
  EXPECT_TRUE(fs::exists(dir_ / "-"));
}

}  // namespace
}  // namespace tty_tests
