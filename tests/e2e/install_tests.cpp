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
  for (const std::string& name : manifest()) EXPECT_TRUE(copied(c / "FK3", name));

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
  for (const std::string& name : manifest()) {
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
      {"target path field", "{Esc}", 0, 0},
      {"target path field after typing", "{Alt+C}C:\\ELSEWHERE{Esc}", 0, 0},
      {"source drive field", "{Enter}{Esc}", 0, 0},
      {"disk prompt", "{Enter}{Enter}{Esc}", 1, 0},
      {"completion message", "{Enter}{Enter}{Enter}{Esc}", 1, 15},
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
  for (const std::string& name : manifest()) EXPECT_TRUE(copied(c / "FK3", name));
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
    for (const std::string& name : manifest()) EXPECT_TRUE(copied(c / "FK3", name));
    EXPECT_EQ(o.screen.row(16), kComplete);
  }
}

}  // namespace
}  // namespace e2e
