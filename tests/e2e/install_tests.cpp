#include <gtest/gtest.h>

#include "installer_run.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

const std::string kAbortHint = "     To abort INSTALL and return to DOS, press the ESCAPE key.";
const std::string kComplete = "     Copying Complete!  Press a key to continue with installation.";

using Install = InstallerRun;

TEST_F(Install, CompleteInstallationCopiesEveryFileWithItsTime) {
  // Accept C:\FK3, accept drive A, the disk is in, then any key at the end.
  const Outcome o = run("{Enter}{Enter}{Enter}x");
  ASSERT_EQ(o.status, 0) << o.err;
  for (const std::string& name : expectedManifest()) EXPECT_TRUE(copied(c / "FK3", name));

  const Screen& s = o.screen;
  EXPECT_EQ(s.row(4), "     Loading files from A: to C:\\FK3");
  EXPECT_EQ(s.row(6), "     Insert the FolioKeeperSuite 3 disk in Drive A: and Press a key...");
  EXPECT_EQ(s.row(8), "     Installing FolioKeeperSuite 3 files ...please wait");
  EXPECT_EQ(s.row(9), "");  // the last progress line is blanked at the end
  EXPECT_EQ(s.row(16), kComplete);
  EXPECT_EQ(s.attribute(16, 6), 15);
  EXPECT_EQ(s.row(25), kAbortHint);
  EXPECT_EQ(o.err, "");
}

TEST_F(Install, DefaultRunInstallsTheSampleDiskIntoTheDataHome) {
  const fs::path data = temp.path() / "data";
  const Outcome o = runProgram({"--keys", "{Enter}{Enter}{Enter}{Enter}"}, scratch,
                               {{"XDG_DATA_HOME", data.string()}});
  ASSERT_EQ(o.status, 0) << o.err;
  const fs::path target = data / "fk3-install" / "drive-c" / "FK3";
  for (const std::string& name : expectedManifest()) {
    EXPECT_EQ(readFile(target / name), readFile(sampleDiskPath() / name)) << name;
  }
}

TEST_F(Install, EscAtEveryPointThatTakesItEndsWithThree) {
  struct Case {
    const char* where;
    const char* keys;
    int tones;  // alert tunes of two tones each, counted in the trace
    int rowOfTitle;
  };
  const Case cases[] = {
      {.where = "target path field", .keys = "{Esc}", .tones = 0, .rowOfTitle = 0},
      {.where = "target path field after typing",
       .keys = "{Alt+C}C:\\ELSEWHERE{Esc}",
       .tones = 0,
       .rowOfTitle = 0},
      {.where = "source drive field", .keys = "{Enter}{Esc}", .tones = 0, .rowOfTitle = 0},
      {.where = "disk prompt", .keys = "{Enter}{Enter}{Esc}", .tones = 1, .rowOfTitle = 0},
      {.where = "completion message",
       .keys = "{Enter}{Enter}{Enter}{Esc}",
       .tones = 1,
       .rowOfTitle = 15},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.where);
    fs::remove_all(c / "FK3");
    const Outcome o = run(k.keys);
    EXPECT_EQ(o.status, 3) << o.err;
    // "ESC EXIT" was printed on row 24 and its line end scrolled it up.
    EXPECT_EQ(o.screen.row(23), "ESC EXIT");
    EXPECT_EQ(o.screen.row(24), "");
    EXPECT_EQ(o.screen.cursorRow, 24);
    EXPECT_EQ(o.screen.cursorColumn, 1);
    EXPECT_EQ(countOf(o.trace, " TONE "), 2 * k.tones);
    if (k.rowOfTitle != 0) {
      EXPECT_EQ(o.screen.row(k.rowOfTitle), kComplete);
    }
  }
}

TEST_F(Install, EscInTheTargetFieldBlanksRow24First) {
  // A refusal leaves its message on row 24; Esc blanks it before "ESC EXIT".
  const Outcome o = run("{Alt+C}Q:\\X{Enter}{Esc}");
  EXPECT_EQ(o.status, 3);
  EXPECT_EQ(o.screen.row(22), "");
  EXPECT_EQ(o.screen.row(23), "ESC EXIT");
  // The scroll moved the title's underline to row 1.
  std::string underline(20, ' ');
  for (int i = 0; i < 39; ++i) underline += "\u2500";
  EXPECT_EQ(o.screen.row(1), underline);
}

TEST_F(Install, EscAtCompletionLeavesEveryFileCopied) {
  const Outcome o = run("{Enter}{Enter}{Enter}{Esc}");
  EXPECT_EQ(o.status, 3);
  for (const std::string& name : expectedManifest()) EXPECT_TRUE(copied(c / "FK3", name));
  EXPECT_EQ(o.screen.row(25), kAbortHint);  // row 25 never scrolls
}

// A key typed while the program is busy is in the buffer when the next key
// wait starts, and that wait throws it away.
TEST_F(Install, AnEscTypedAheadIsDrainedByTheNextKeyWait) {
  struct Case {
    const char* when;
    const char* keys;
  };
  const Case cases[] = {
      {"during the copy", "{Enter}{Enter}x{Ahead}{Esc}{Enter}"},
      {"before the disk prompt", "{Enter}{Enter}{Ahead}{Esc}x{Enter}"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.when);
    fs::remove_all(c / "FK3");
    const Outcome o = run(k.keys);
    EXPECT_EQ(o.status, 0) << o.err;
    for (const std::string& name : expectedManifest()) EXPECT_TRUE(copied(c / "FK3", name));
    EXPECT_EQ(o.screen.row(16), kComplete);
  }
}

// Character code 240 typed with Alt and the keypad (scan code 0) is a
// character like any other: the BIOS drops F0h only beside a scan code.
TEST_F(Install, CharacterTwoFortyReachesTheFieldTheQuestionAndTheKeyWaits) {
  const Outcome field = run("{Alt+C}C:\\{Char 240}");
  EXPECT_EQ(field.status, 65) << field.err;
  EXPECT_EQ(field.screen.row(15), "     C:\\\u2261");

  // The question takes it (and, being neither Y nor N, asks again); the disk
  // prompt and the completion message are each answered by it.
  fs::create_directory(c / "FK3");
  const Outcome install = run("{Enter}{Char 240}Y{Enter}{Char 240}{Char 240}");
  EXPECT_EQ(install.status, 0) << install.err;
  for (const std::string& name : expectedManifest()) EXPECT_TRUE(copied(c / "FK3", name));
  int answered = 0;
  for (std::size_t at = 0; (at = install.trace.find("INT 16 read key", at)) != std::string::npos;
       ++at) {
    const std::size_t end = install.trace.find('\n', at);
    if (install.trace.substr(at, end - at).find("| out AX=00F0") != std::string::npos) ++answered;
  }
  EXPECT_EQ(answered, 3);
}

}  // namespace
}  // namespace e2e
