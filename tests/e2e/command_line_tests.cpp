/*
 * Runs the built program with many command lines and checks what comes back: exit status, standard
 * error, screen, trace and the files left on disk. A run ended by its {Esc} key gives 3, bad usage
 * 64, a script that ends too early 65, and a drive, data directory or descriptor limit that cannot
 * be used 66. Each test works in a TempDir of its own, so they share no state and may run in any
 * order. Most go through runProgram; those that need a pipe or a descriptor limit build a shell
 * command for std::system and read the wait status themselves.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "harness.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

// True when the first line feed is also the last character: "a\n" passes, "a\nb\n" and "a" do not.
// The test for empty is needed because on an empty string both find() and size() - 1 give the
// largest size_t, which would compare equal.
bool oneLine(const std::string& text) {
  return !text.empty() && text.find('\n') == text.size() - 1;
}

TEST(CommandLine, BadUsageIsOneLineAndSixtyFour) {
  TempDir temp;
  // A usable drive, so that in the cases built on it only the argument under test can be the
  // reason for the 64.
  const std::string c = "C=" + temp.path().string();
  struct Case {
    std::vector<std::string> arguments;
    const char* named;
  };
  // Some cases pin down a choice between readings. In "{Enter", "x" the stray word is reported,
  // not the unclosed brace. After "--" the word --help is a plain argument and no longer asks for
  // help. /dev/zero never ends, so that case finishes only if reading stops at the size limit.
  const Case cases[] = {
      {.arguments = {"--bogus"}, .named = "--bogus"},
      {.arguments = {"--drive", c, "--keys", "{Enter", "x"}, .named = "unexpected argument"},
      {.arguments = {"--drive", c, "--keys", "{Nope}"}, .named = "{Nope}"},
      {.arguments = {"--drive", c, "--display", "tandy", "--keys", "x"},
       .named = "--display tandy"},
      {.arguments = {"--drive", c, "--current", "D", "--keys", "x"}, .named = "--current D"},
      {.arguments = {"--drive", "C=" + temp.path().string() + ",size=big", "--keys", "x"},
       .named = "size="},
      {.arguments = {"--drive", c, "--keys-file", (temp.path() / "none").string()},
       .named = "--keys-file"},
      {.arguments = {"--drive", c, "--dos-version", "x", "--keys", "x"},
       .named = "--dos-version x"},
      {.arguments = {"--drive", c, "--screen-format", "gif", "--keys", "x"},
       .named = "--screen-format gif"},
      {.arguments = {"--drive", c, "--keys", "x", "--", "--help"},
       .named = "unexpected argument '--help'"},
      {.arguments = {"--drive", c, "--keys", "{Char 300}"},
       .named = "{Char 300}: the character code is out of range"},
      {.arguments = {"--drive", c, "--keys-file", temp.path().string()}, .named = "Is a directory"},
      {.arguments = {"--drive", c, "--keys-file", "/dev/zero"}, .named = "longer than 1 MiB"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.named);
    const Outcome o = runProgram(k.arguments, temp.path());
    EXPECT_EQ(o.status, 64);
    EXPECT_TRUE(oneLine(o.err)) << o.err;
    EXPECT_NE(o.err.find(k.named), std::string::npos) << o.err;
    EXPECT_NE(o.err.find("--help"), std::string::npos) << o.err;
    // A usage error must be found before there is any screen to write.
    EXPECT_TRUE(o.screen.rows.empty());
  }
}

TEST(CommandLine, UnusableDriveDirectoryIsSixtySix) {
  TempDir temp;
  // A regular file is a disk image; a FIFO is neither an image nor a directory.
  ASSERT_EQ(mkfifo((temp.path() / "fifo").c_str(), 0600), 0);
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before a run reads it.
  std::ofstream(temp.path() / "junk.img") << std::string(100 * 1024, 'x');
  // Longer than the 255 bytes that common file systems allow for one name, so looking it up fails
  // with ENAMETOOLONG rather than as a missing file.
  const std::string tooLong(300, 'x');
  struct Case {
    std::string drive;
    // A string of its own, since a later strerror call may overwrite the buffer an earlier one
    // returned.
    std::string why;
  };
  // For a missing path the name decides the wording: with .img it is a missing disk image, without
  // it a missing directory. The junk image appears only as a hard disk, because as a floppy it is
  // accepted; see AFloppyThatIsNoFatImageIsAnUnformattedDisk.
  const Case cases[] = {
      {.drive = "C=" + (temp.path() / "none").string(), .why = "no such directory"},
      {.drive = "C=" + (temp.path() / "none.img").string(), .why = "no such disk image"},
      {.drive = "C=" + (temp.path() / "fifo").string(), .why = "not a directory"},
      {.drive = "A=" + (temp.path() / "fifo").string() + ",floppy", .why = "not a directory"},
      {.drive = "C=" + (temp.path() / "junk.img").string(), .why = "not a FAT disk image"},
      {.drive = "C=" + (temp.path() / tooLong).string(), .why = std::strerror(ENAMETOOLONG)},
      {.drive = "A=" + (temp.path() / tooLong).string() + ",floppy",
       .why = std::strerror(ENAMETOOLONG)},
  };
  for (const auto& [drive, why] : cases) {
    SCOPED_TRACE(drive);
    // The {Esc} ends the run at once with 3 should a drive be accepted by mistake, so a failing
    // case shows as a wrong status.
    const Outcome o = runProgram({"--drive", drive, "--keys", "{Esc}"}, temp.path());
    EXPECT_EQ(o.status, 66);
    EXPECT_TRUE(oneLine(o.err)) << o.err;
    EXPECT_NE(o.err.find(why), std::string::npos) << o.err;
  }
}

// A message quotes what it was given; a control character in it would act
// on the user's terminal (clear it, set its title, fake a second line), so
// the message shows it as an escape and stays one line of text.
TEST(CommandLine, ControlCharactersInMessagesAreShownAsEscapes) {
  TempDir temp;
  struct Case {
    std::vector<std::string> arguments;
    int status;
    const char* shown;
  };
  // The expected texts hold a literal backslash, x and two hex digits. The last argument is split
  // into two literals because "\x9b31m" would take 3 and 1 as further digits of the escape. Its
  // bytes C2 9B are the UTF-8 form of the control character U+009B, which is shown as the one
  // escape \x9B.
  const Case cases[] = {
      {.arguments = {"--drive", "C=" + temp.path().string() + "/no\x1b[2Jne\nfake", "--keys",
                     "{Esc}"},
       .status = 66,
       .shown = "/no\\x1B[2Jne\\x0Afake: no such directory"},
      {.arguments = {"--drive", "C=" + temp.path().string(), "--keys", "{\x1b]0;title\x07}"},
       .status = 64,
       .shown = "{\\x1B]0;title\\x07}"},
      {.arguments = {"--drive", "C=" + temp.path().string(), "--keys-file",
                     temp.path().string() + "/\xc2\x9b"
                                            "31m"},
       .status = 64,
       .shown = "/\\x9B31m"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.shown);
    const Outcome o = runProgram(k.arguments, temp.path());
    EXPECT_EQ(o.status, k.status);
    EXPECT_TRUE(oneLine(o.err)) << o.err;
    EXPECT_NE(o.err.find(k.shown), std::string::npos) << o.err;
    // Drops the closing line feed, which would itself count as a control character below. With an
    // empty message the length wraps to npos and substr gives an empty string, so nothing is
    // thrown.
    const std::string line = o.err.substr(0, o.err.size() - 1);
    // Without the cast, bytes from 0x80 up are negative where char is signed, and would count as
    // less than 0x20.
    EXPECT_EQ(
        std::count_if(line.begin(), line.end(),
                      [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }),
        0)
        << o.err;
    // The count above cannot see this one, as both of its bytes are above 0x7F.
    EXPECT_EQ(line.find("\xc2\x9b"), std::string::npos) << o.err;
  }
}

// The same 100 KiB of junk that is refused with 66 as drive C: is accepted as a floppy, so the run
// gets as far as its {Esc} and ends with 3.
TEST(CommandLine, AFloppyThatIsNoFatImageIsAnUnformattedDisk) {
  TempDir temp;
  const fs::path junk = temp.path() / "junk.img";
  std::ofstream(junk) << std::string(100 * 1024, 'x');
  fs::create_directory(temp.path() / "hd");
  const Outcome o = runProgram({"--drive", "A=" + junk.string() + ",floppy", "--drive",
                                "C=" + (temp.path() / "hd").string(), "--keys", "{Esc}"},
                               temp.path());
  EXPECT_EQ(o.status, 3) << o.err;
}

TEST(CommandLine, MissingHomeIsNotCreated) {
  TempDir temp;
  const fs::path home = temp.path() / "gone";
  // With no --drive the place of drive C: comes from the environment, here from HOME, and the
  // message has to name that directory with the system's reason.
  const Outcome o = runProgram({"--keys", "{Esc}"}, temp.path(),
                               {{"HOME", home.string()}, {"XDG_DATA_HOME", ""}});
  EXPECT_EQ(o.status, 66);
  EXPECT_TRUE(oneLine(o.err)) << o.err;
  EXPECT_NE(o.err.find(home.string() + ": " + std::strerror(ENOENT)), std::string::npos) << o.err;
  EXPECT_FALSE(fs::exists(home));
}

// The data home and what the program makes below it are private, and no
// chain of them is made below another user's directory.
TEST(CommandLine, TheDataHomeIsMadePrivateAndOnlyBelowADirectoryOfTheUsers) {
  TempDir temp;
  // Two missing levels, so the run has to make a chain of directories and not just the last one.
  const fs::path data = temp.path() / "deep" / "er";
  const Outcome o =
      runProgram({"--keys", "{Esc}"}, temp.path(), {{"XDG_DATA_HOME", data.string()}});
  EXPECT_EQ(o.status, 3) << o.err;
  for (const fs::path& made :
       {temp.path() / "deep", data, data / "fk3-install", data / "fk3-install" / "drive-c"}) {
    struct stat info {};
    ASSERT_EQ(::stat(made.c_str(), &info), 0) << made;
    // The mask keeps the set-user-ID, set-group-ID and sticky bits too, so 0700 also demands that
    // none of them is set.
    EXPECT_EQ(info.st_mode & 07777, 0700u) << made;
  }

  // Root may give a directory to another user; anyone else finds / owned by
  // root.
  fs::path others = "/";
  if (::geteuid() == 0) {
    others = temp.path() / "others";
    fs::create_directory(others);
    ASSERT_EQ(::chown(others.c_str(), 65534, 65534), 0);
  }
  // This path may lie directly below /, outside the TempDir, where nothing cleans up; the process
  // number keeps it from meeting a name that exists already.
  const fs::path refused = others / ("fk3-not-made-" + std::to_string(::getpid())) / "data";
  const Outcome o2 =
      runProgram({"--keys", "{Esc}"}, temp.path(), {{"XDG_DATA_HOME", refused.string()}});
  EXPECT_EQ(o2.status, 66);
  EXPECT_TRUE(oneLine(o2.err)) << o2.err;
  // The message names the nearest directory that exists, not the one asked for.
  EXPECT_NE(o2.err.find(others.string() + " belongs to another user"), std::string::npos) << o2.err;
  // The parent is the first directory the run would have made, so its absence shows that the chain
  // was not even begun.
  EXPECT_FALSE(fs::exists(refused.parent_path()));
}

// Short of descriptors, the drives and the program would fail as if the
// disk were too small or too many files were open; the run is refused first.
TEST(CommandLine, TooFewFileDescriptorsAreRefusedBeforeTheProgramStarts) {
  TempDir temp;
  for (const int limit : {7, 10, 11}) {
    SCOPED_TRACE(limit);
    const fs::path err = temp.path() / "err.txt";
    const fs::path screen = temp.path() / "screen.txt";
    const fs::path report = temp.path() / "report.json";
    // Standard error first, while the shell may still open a file.
    const std::string command = "exec 2>'" + err.string() + "' && ulimit -n " +
                                std::to_string(limit) + " && exec '" + programPath().string() +
                                "' --drive C='" + temp.path().string() +
                                "' --keys '{Enter}{Enter}{Enter}x' --screen '" + screen.string() +
                                "' --report '" + report.string() + "'";
    // The last exec replaces the shell with the program, so this status is the program's own.
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 66);
    const std::string message = readFile(err);
    EXPECT_TRUE(oneLine(message)) << message;
    EXPECT_NE(message.find("too few file descriptors"), std::string::npos) << message;
    EXPECT_NE(message.find("(ulimit -n " + std::to_string(limit) + ")"), std::string::npos)
        << message;
    EXPECT_FALSE(fs::exists(screen));
    // The keys would carry out an installation; without this directory, none was started.
    EXPECT_FALSE(fs::exists(temp.path() / "FK3"));
    // The refusal is a 66 like any unusable drive, and leaves its report.
    EXPECT_NE(readFile(report).find("\"exit_status\":66"), std::string::npos);
    // Otherwise the next limit could pass on the report left by this one. The error file needs no
    // such care, as the redirection empties it.
    fs::remove(report);
  }
}

// A run holds a lock on every directory above its drives, so a drive deep
// in the host's tree needs more descriptors than one near its root: at the
// least limit under which a run on a shallow drive starts, one on a drive
// thirty directories deeper is refused rather than left short.
TEST(CommandLine, TheLocksAboveTheDrivesCountAmongTheDescriptorsNeeded) {
  TempDir temp;
  const fs::path shallow = temp.path() / "c";
  fs::path deep = shallow;
  for (int i = 0; i < 30; ++i) deep /= "d";
  fs::create_directories(deep);
  const fs::path err = temp.path() / "err.txt";
  // Gives the exit status of a run under the limit, or -1 if a signal ended it, which matches none
  // of the statuses expected below.
  const auto runUnder = [&](int limit, const fs::path& drive) {
    const std::string command = "exec 2>'" + err.string() + "' && ulimit -n " +
                                std::to_string(limit) + " && exec '" + programPath().string() +
                                "' --drive C='" + drive.string() + "' --keys '{Esc}' >/dev/null";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  // Searches upward for the least limit that lets the shallow run reach its {Esc}, as the number
  // depends on how deep the temporary directory lies. Reaching 400 means that none was found.
  int least = 20;
  while (least < 400 && runUnder(least, shallow) != 3) ++least;
  ASSERT_LT(least, 400) << readFile(err);
  EXPECT_EQ(runUnder(least, deep), 66);
  EXPECT_NE(readFile(err).find("too few file descriptors"), std::string::npos) << readFile(err);
  // One descriptor more for each of the thirty added directories is enough: if the shallow drive
  // needs 40, the deep one is refused at 40 and runs at 70.
  EXPECT_EQ(runUnder(least + 30, deep), 3) << readFile(err);
}

TEST(CommandLine, KeysFromStandardInput) {
  TempDir temp;
  // The status of a pipeline is that of its last command, so the 3 comes from the program and not
  // from printf.
  const std::string command = "printf '{Alt+C}Q:\\X{Enter}{Esc}' | '" + programPath().string() +
                              "' --drive C='" + temp.path().string() + "' --keys-file - >/dev/null";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 3);
}

TEST(CommandLine, HelpAndVersion) {
  TempDir temp;
  const Outcome help = runProgram({"--help"}, temp.path());
  EXPECT_EQ(help.status, 0);
  for (const char* option :
       {"--drive", "--no-disk", "--current", "--display", "--dos-version", "--keys", "--keys-file",
        "--screen", "--screen-format", "--trace", "--sound", "--version"}) {
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
  }
  // One screen of a terminal, and the way to the rest.
  EXPECT_LE(countOf(help.out, "\n"), 24) << help.out;
  EXPECT_NE(help.out.find("man fk3-install"), std::string::npos) << help.out;
  const Outcome version = runProgram({"--version"}, temp.path());
  EXPECT_EQ(version.status, 0);
  // Searching backwards from position 0 can match only at the very start, so this asks whether the
  // output begins with the name and a blank.
  EXPECT_EQ(version.out.rfind("fk3-install ", 0), 0u);
}

TEST(CommandLine, ScriptRunningOutWritesTheScreenAndSaysSo) {
  TempDir temp;
  const Outcome o = runProgram({"--drive", "C=" + temp.path().string(), "--keys", ""}, temp.path());
  EXPECT_EQ(o.status, 65);
  EXPECT_TRUE(oneLine(o.err)) << o.err;
  EXPECT_NE(o.err.find("ran out"), std::string::npos) << o.err;
  // Fatal on failure, because the next check reads a row that a run without a screen would not
  // have.
  ASSERT_EQ(o.screen.rows.size(), 25u);
  EXPECT_EQ(o.screen.row(1), "                    FolioKeeperSuite 3 Installation Program");
}

// As an editor on another system may save it: a byte-order mark first,
// CR LF line ends.
TEST(CommandLine, KeysFromAFileIgnoreLineBreaksAndAByteOrderMark) {
  TempDir temp;
  const fs::path keys = temp.path() / "keys.txt";
  // No {Enter} follows the path, so a line break taken as a key would come between the path and
  // {Esc}. Both a bare LF and a CR LF are tried.
  std::ofstream(keys) << "\xEF\xBB\xBF{Alt+C}\nC:\\FK3\r\n{Esc}\n";
  const Outcome o = runProgram(
      {"--drive", "C=" + temp.path().string(), "--keys-file", keys.string()}, temp.path());
  EXPECT_EQ(o.status, 3) << o.err;
  EXPECT_EQ(o.screen.row(23), "ESC EXIT");
}

TEST(CommandLine, TraceShowsRequestsWithNamesAndTones) {
  TempDir temp;
  const Outcome o = runProgram(
      {"--drive", "C=" + temp.path().string(), "--keys", "{Alt+C}Q:\\X{Enter}{Esc}"}, temp.path());
  EXPECT_EQ(o.status, 3);
  EXPECT_NE(o.trace.find("INT 21 current drive | in AX=1900"), std::string::npos);
  EXPECT_NE(o.trace.find("INT 16 read key"), std::string::npos);
  // Only the function number is matched; the low byte of AX, which carries the exit code of this
  // DOS call, is left open.
  EXPECT_NE(o.trace.find("INT 21 terminate | in AX=4C"), std::string::npos);
  EXPECT_NE(o.trace.find("| did not return"), std::string::npos);
  // The pattern ends at the decimal point, so the digits after it do not matter, while each tone
  // must sound exactly once.
  EXPECT_EQ(countOf(o.trace, " TONE 880."), 1);
  EXPECT_EQ(countOf(o.trace, " TONE 699."), 1);
}

}  // namespace
}  // namespace e2e
