#include "in_terminal.h"

// Whole installations in a real terminal: complete, from a real drive, left
// with Esc or at an error box, recorded, and heard.
namespace tty_tests {
namespace {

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

// --screens in a terminal run as in a scripted one: each screen the person
// waited at, named for what it shows, as the program's own text screens.
TEST_F(InTerminal, TheStoryboardHoldsEveryScreenWaitedAt) {
  fs::create_directories(dir_ / "c" / "FK3");  // so that the question comes
  start({.options = "--screens story --screen last.txt"});
  ASSERT_NO_FATAL_FAILURE(expectScreen("C:\\FK3"));
  tmux().sendKeys({"Enter"});
  ASSERT_NO_FATAL_FAILURE(expectScreen("(Y/N)"));
  tmux().sendKeys({"Y"});
  ASSERT_NO_FATAL_FAILURE(expectScreen("floppy drive"));
  tmux().sendKeys({"Enter"});
  ASSERT_NO_FATAL_FAILURE(expectScreen("Press a key"));
  tmux().sendKeys({"Space"});
  ASSERT_NO_FATAL_FAILURE(expectScreen("Copying Complete"));
  tmux().sendKeys({"Space"});
  ASSERT_NO_FATAL_FAILURE(expectScreen("EXIT=0"));
  ASSERT_NO_FATAL_FAILURE(expectTerminalSane());

  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir_ / "story")) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  // The last is the completion again, with the cursor the program gives
  // back as it ends.
  const std::vector<std::string> expected = {"001-target.txt",   "002-question.txt",
                                             "003-source.txt",   "004-disk-prompt.txt",
                                             "005-complete.txt", "006-complete.txt"};
  ASSERT_EQ(names, expected);
  // Each the screen's text: 25 rows of 80 characters, showing what its
  // name says.
  const std::pair<const char*, const char*> shown[] = {
      {"001-target.txt", "Enter the full drive and directory pathname"},
      {"002-question.txt", "Do you wish to install the program in this directory? (Y/N)"},
      {"003-source.txt", "Please specify which floppy drive contains"},
      {"004-disk-prompt.txt", "Insert the FolioKeeperSuite 3 disk in Drive A: and Press a key"},
      {"005-complete.txt", "Copying Complete!"},
  };
  for (const auto& [name, text] : shown) {
    const std::string screen = readFile(dir_ / "story" / name);
    EXPECT_NE(screen.find(text), std::string::npos) << name << ":\n" << screen;
    std::istringstream rows(screen);
    int count = 0;
    for (std::string row; std::getline(rows, row); ++count) {
      EXPECT_EQ(row.size() - std::count_if(row.begin(), row.end(),
                                           [](char c) { return (c & 0xC0) == 0x80; }),
                80u)
          << name << " row " << count + 1;
    }
    EXPECT_EQ(count, 25) << name;
  }
  EXPECT_EQ(readFile(dir_ / "story" / "006-complete.txt"), readFile(dir_ / "last.txt"));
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
  // Below the screen, where the run was left and that nothing was copied.
  const auto words = screen.find("Left with Esc at \"Enter the full drive");
  EXPECT_LT(screen.find("ESC EXIT"), words) << screen;
  EXPECT_LT(words, screen.find("EXIT=3")) << screen;
  EXPECT_NE(screen.find("nothing was copied."), std::string::npos) << screen;
}

// Without UTF-8 in the locale, a directory typed with accents shows with the
// screen's stand-ins as a DOS name, but its host name below the screen is
// its bytes, which name it, not the look-alike without accents. The window
// is wide, so that the line is not wrapped.
TEST_F(InTerminal, AHostNameWithoutUtf8IsItsBytesNotAStandIn) {
  start({.columns = 200, .environment = "export LC_ALL=C"});
  ASSERT_NO_FATAL_FAILURE(expectScreen("C:\\FK3"));
  tmux().sendKeys({"End", "BSpace", "BSpace", "BSpace", "\u00C9T\u00C9", "Enter"});
  ASSERT_NO_FATAL_FAILURE(expectScreen("floppy drive"));
  tmux().sendKeys({"Escape"});
  ASSERT_NO_FATAL_FAILURE(expectScreen("EXIT=3"));
  ASSERT_TRUE(fs::is_directory(dir_ / "c" / "\u00C9T\u00C9"));
  const std::string screen = tmux().capture(false, true);
  EXPECT_NE(screen.find("C:\\ETE (" + (dir_ / "c").string() +
                        "/\\xC3\\x89T\\xC3\\x89) was made and is left empty"),
            std::string::npos)
      << screen;
  ASSERT_NO_FATAL_FAILURE(expectTerminalSane());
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
  // SDL writes the file only where the program opened the sound system.
  const std::string heard = readFileIfAny(dir_ / "heard.raw");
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
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace tty_tests
