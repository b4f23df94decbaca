/*
 * Drives the installer through the source drive screen and the disk prompt after it, and checks
 * text, attributes, cursor, tones and exit status. To look at a screen, a test lets its key script
 * end there: the run then stops with status 65, and the Outcome holds the screen it was waiting
 * at. The first Enter accepts C:\FK3 and creates that directory, so loops that run the installer
 * again remove it first.
 */
#include <gtest/gtest.h>

#include "installer_run.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

using Source = InstallerRun;

// Five spaces and 65 characters of text fill columns 1 to 70, which is why the cursor is expected
// at column 71 and the attribute check looks at column 6.
const std::string kPrompt =
    "     Insert the FolioKeeperSuite 3 disk in Drive A: and Press a key...";

TEST_F(Source, TheSourceScreen) {
  const Outcome o = run("{Enter}");
  ASSERT_EQ(o.status, 65);
  const Screen& s = o.screen;
  EXPECT_EQ(s.row(4), "     FolioKeeperSuite 3 will be installed in C:\\FK3");
  // Column 46 holds the C of C:\FK3 and column 45 the space before it, so these two checks fix
  // where the highlight begins.
  EXPECT_EQ(s.attribute(4, 46), 112);
  EXPECT_EQ(s.attribute(4, 45), 7);
  EXPECT_EQ(s.row(6),
            "     Please specify which floppy drive contains your FolioKeeperSuite 3 disk.");
  EXPECT_EQ(s.row(18), "        - press the ESCAPE key");
  std::string blocks;
  for (int i = 0; i < 36; ++i) blocks += "\u2588";
  // The 36 blocks are followed by a space in column 37, the drive letter in 38 and the colon in
  // 39. The highlight runs one cell further, to column 40.
  EXPECT_EQ(s.row(15), blocks + " A:");
  for (int column = 1; column <= 40; ++column) EXPECT_EQ(s.attribute(15, column), 112) << column;
  EXPECT_EQ(s.attribute(15, 41), 7);
}

// With C as the current drive, the second Enter offers C: as the source, which is already the
// target. The message appears and the screen stays until the keys run out.
TEST_F(Source, SameDriveAsTheTargetIsRefused) {
  const Outcome o = run("{Enter}{Enter}", plus({"--current", "C"}));
  EXPECT_EQ(o.status, 65);
  EXPECT_EQ(o.screen.row(24),
            "     The source and target drives cannot be the same.  Please re-enter.");
  EXPECT_EQ(o.screen.attribute(24, 6), 15);
  EXPECT_EQ(o.screen.text(15, 38, 1), "C");
  EXPECT_EQ(countOf(o.trace, " TONE "), 2);
}

// An Enter follows the typed key. After a refused key that Enter does not move on either: the
// source screen stays, with no message and no tone.
TEST_F(Source, LettersOutsideAToZDoNothingAndLowerCaseIsTaken) {
  struct Case {
    const char* typed;
    bool accepted;
  };
  const Case cases[] = {{.typed = "1", .accepted = false},
                        {.typed = " ", .accepted = false},
                        {.typed = ":", .accepted = false},
                        {.typed = "a", .accepted = true},
                        {.typed = "Z", .accepted = true}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.typed);
    fs::remove_all(c / "FK3");
    const Outcome o = run(std::string("{Enter}") + k.typed + "{Enter}");
    EXPECT_EQ(o.status, 65);
    if (k.accepted) {
      // The 24 characters end just before the drive letter, so the same check serves both "a" and
      // "Z".
      EXPECT_EQ(o.screen.row(4).substr(0, 24), "     Loading files from ");
    } else {
      EXPECT_EQ(o.screen.row(4), "     FolioKeeperSuite 3 will be installed in C:\\FK3");
      EXPECT_EQ(o.screen.row(24), "");
      EXPECT_EQ(countOf(o.trace, " TONE "), 0);
    }
  }
}

// Three causes must look alike to the user: no disk, a host directory that does not exist, and one
// that exists but is empty. The keys x and y each make the program test the drive again.
TEST_F(Source, MissingDiskRepeatsThePromptWithTheTune) {
  fs::create_directories(temp.path() / "wrong");
  struct Case {
    const char* what;
    std::vector<std::string> drive;
  };
  const Case cases[] = {
      {.what = "empty drive", .drive = {"--no-disk", "A"}},
      {.what = "drive door open",
       .drive = {"--drive", "A=" + (temp.path() / "gone").string() + ",floppy"}},
      {.what = "wrong disk",
       .drive = {"--drive", "A=" + (temp.path() / "wrong").string() + ",floppy"}},
  };
  for (const auto& [what, drive] : cases) {
    SCOPED_TRACE(what);
    fs::remove_all(c / "FK3");
    std::vector<std::string> arguments = drive;
    arguments.insert(arguments.end(), {"--drive", "C=" + c.string(), "--keys", "{Enter}{Enter}xy",
                                       "--current", "A"});
    const Outcome o = runProgram(arguments, scratch);
    EXPECT_EQ(o.status, 65) << o.err;
    EXPECT_EQ(o.screen.row(6), kPrompt);
    EXPECT_EQ(o.screen.attribute(6, 6), 15);
    EXPECT_TRUE(o.screen.cursorVisible);
    EXPECT_EQ(countOf(o.trace, " TONE "), 4);  // one tune for each of the two keys
    // is_empty throws for a path that does not exist, so this also shows that the target was made.
    EXPECT_TRUE(fs::is_empty(c / "FK3"));
  }
}

TEST_F(Source, EscAtThePromptForAMissingDisk) {
  const Outcome o = runProgram({"--no-disk", "A", "--drive", "C=" + c.string(), "--current", "A",
                                "--keys", "{Enter}{Enter}x{Esc}"},
                               scratch);
  EXPECT_EQ(o.status, 3) << o.err;
  EXPECT_EQ(o.screen.row(23), "ESC EXIT");
  EXPECT_EQ(countOf(o.trace, " TONE "), 4);  // the failed test, then Esc
}

// The target was made before the source screen: the words say it is there
// and empty, so that the next run's overwrite question is no surprise.
TEST_F(Source, EscAtTheSourceScreenTellsOfTheEmptyDirectoryItMade) {
  // Enter accepts the target and makes its directory; Esc then leaves from the source screen,
  // before a copy has begun.
  const Outcome o = run("{Enter}{Esc}");
  EXPECT_EQ(o.status, 3) << o.err;
  EXPECT_TRUE(fs::is_empty(c / "FK3"));
  EXPECT_EQ(o.err,
            "fk3-install: Left with Esc at \"Please specify which floppy drive contains your "
            "FolioKeeperSuite 3 disk.\"; nothing was copied.\nfk3-install: C:\\FK3 (" +
                (c / "FK3").string() +
                ") was made and is left empty; the next run asks whether to install into "
                "it.\n");
}

TEST_F(Source, TheDiskPrompt) {
  const Outcome o = run("{Enter}{Enter}");
  EXPECT_EQ(o.status, 65);
  EXPECT_EQ(o.screen.row(4), "     Loading files from A: to C:\\FK3");
  EXPECT_EQ(o.screen.row(6), kPrompt);
  EXPECT_EQ(o.screen.row(25), "     To abort INSTALL and return to DOS, press the ESCAPE key.");
  EXPECT_EQ(o.screen.cursorRow, 6);
  EXPECT_EQ(o.screen.cursorColumn, 71);  // behind the prompt
}

}  // namespace
}  // namespace e2e
