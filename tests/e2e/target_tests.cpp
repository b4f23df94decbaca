/*
 * Types paths into the target directory field and checks what follows: a refusal, the question
 * about an existing directory, a failed creation, or the source drive screen. {Alt+C} empties the
 * field first, so that the typed path replaces the offered C:\FK3. Runs end with status 65 because
 * their keys run out while the installer waits, and the screen left there is what the tests read.
 * They also look at drive C on the host, where an accepted path leaves a directory and a refused
 * one must not.
 */
#include <gtest/gtest.h>

#include "installer_run.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

using Target = InstallerRun;

// kDriveForm answers a path of the wrong shape, kNoDrive a well-formed path on a drive that does
// not exist.
const std::string kDriveForm =
    "Bad or missing drive specification.  Please include a drive and directory name.";
const std::string kNoDrive = "Bad or missing drive specification.  Please re-enter.";
const std::string kBadChars = "Bad characters in pathname. (/[]|<>+=;,*? space)  Please re-enter.";
const std::string kNoRoom23 =
    "      There is not enough space available on drive C: (720k required).";
const std::string kNoRoom24 = "Press ESCAPE to stop installing FK3 or enter a different pathname.";
const std::string kSourceTitle = "     FolioKeeperSuite 3 will be installed in ";

// Serves two refusals that share their wording: a floppy drive and a hard disk whose whole size is
// too small.
std::string cannotInstall(char drive) {
  return std::string("FolioKeeperSuite 3 cannot be installed on drive ") + drive +
         ":  Please re-enter.";
}

// The cases also pin the order of the checks. A leading blank gets the message about the form, not
// the one about bad characters. B: gets "missing drive", as it is not there, while A: exists and
// is refused as a floppy. With size and free room both one byte short, the message about the size
// wins.
TEST_F(Target, EveryRefusalShowsItsMessageAfterTheTune) {
  struct Case {
    const char* what;
    std::string typed;   // into the cleared field
    std::string cDrive;  // options of drive C
    std::string row23;
    std::string row24;
  };
  const Case cases[] = {
      {.what = "all blank", .typed = "", .cDrive = "", .row23 = "", .row24 = kDriveForm},
      {.what = "no backslash", .typed = "C:", .cDrive = "", .row23 = "", .row24 = kDriveForm},
      {.what = "behind a blank",
       .typed = " C:\\FK3",
       .cDrive = "",
       .row23 = "",
       .row24 = kDriveForm},
      {.what = "no such drive", .typed = "Q:\\FK3", .cDrive = "", .row23 = "", .row24 = kNoDrive},
      {.what = "floppy drive that exists",
       .typed = "A:\\FK3",
       .cDrive = "",
       .row23 = "",
       .row24 = cannotInstall('A')},
      {.what = "floppy drive that does not",
       .typed = "B:\\FK3",
       .cDrive = "",
       .row23 = "",
       .row24 = kNoDrive},
      {.what = "one byte too small",
       .typed = "C:\\FK3",
       .cDrive = ",size=362495,free=362495",
       .row23 = "",
       .row24 = cannotInstall('C')},
      {.what = "one byte too little room",
       .typed = "C:\\FK3",
       .cDrive = ",size=1000000,free=362495",
       .row23 = kNoRoom23,
       .row24 = kNoRoom24},
      {.what = "blank inside",
       .typed = "C:\\MY DIR",
       .cDrive = "",
       .row23 = "",
       .row24 = kBadChars},
      {.what = "double quote",
       .typed = "C:\\MY\"DIR",
       .cDrive = "",
       .row23 = "",
       .row24 = kBadChars},
      {.what = "plus", .typed = "C:\\A+B", .cDrive = "", .row23 = "", .row24 = kBadChars},
      {.what = "lower case arrives as capitals",
       .typed = "c:\\my dir",
       .cDrive = "",
       .row23 = "",
       .row24 = kBadChars},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // An empty typed text leaves the field blank, as {Alt+C} has removed the offered path.
    const Outcome o = run("{Alt+C}" + k.typed + "{Enter}", onC(k.cDrive));
    // The field waits again for the user: the script has run out there.
    EXPECT_EQ(o.status, 65) << o.err;
    EXPECT_EQ(o.screen.row(23), k.row23);
    EXPECT_EQ(o.screen.row(24), k.row24);
    EXPECT_EQ(o.screen.attribute(24, 1), 15);
    // Two TONE lines make one tune, so the refusal sounds once.
    EXPECT_EQ(countOf(o.trace, " TONE "), 2);
    EXPECT_FALSE(fs::exists(c / "FK3"));
  }
}

// The limit is 362496 bytes for the size and for the free room alike: 362495 is refused in the
// cases above, one byte more passes.
TEST_F(Target, ExactlyTheSmallestDiskIsAccepted) {
  const Outcome o = run("{Enter}", onC(",size=362496,free=362496"));
  EXPECT_EQ(o.status, 65);
  EXPECT_EQ(o.screen.row(4), kSourceTitle + "C:\\FK3");
  EXPECT_TRUE(fs::is_directory(c / "FK3"));
}

TEST_F(Target, AnotherEnterClearsTheMessageAndChecksAgain) {
  // The first Enter refuses "C:" for its missing directory but leaves it in the field with the
  // cursor behind it. The rest is then added to it, which gives C:\FK3.
  const Outcome o = run("{Alt+C}C:{Enter}\\FK3{Enter}");
  EXPECT_EQ(o.status, 65);
  EXPECT_EQ(o.screen.row(4), kSourceTitle + "C:\\FK3");
}

TEST_F(Target, TrailingBackslashIsRemovedOnceAndRootKeepsIt) {
  // The field is shown again before the directory is looked for; the run
  // then waits at the question or after a failed creation.
  struct Case {
    std::string typed;
    std::string field;
  };
  const Case cases[] = {{.typed = "C:\\FK3\\", .field = "C:\\FK3   "},
                        {.typed = "C:\\FK3\\\\", .field = "C:\\FK3\\  "},
                        {.typed = "C:\\", .field = "C:\\      "}};
  // With C:\FK3 in place the first case stops at the question, with the field still on the screen
  // to be read.
  fs::create_directories(c / "FK3");
  for (const Case& k : cases) {
    SCOPED_TRACE(k.typed);
    const Outcome o = run("{Alt+C}" + k.typed + "{Enter}");
    EXPECT_EQ(o.status, 65);
    EXPECT_EQ(o.screen.text(15, 6, 9), k.field);
    // Columns 6 and 70 are the two ends of the 65-cell field, which keeps its colours after Enter.
    EXPECT_EQ(o.screen.attribute(15, 6), 112);
    EXPECT_EQ(o.screen.attribute(15, 70), 112);
  }
}

TEST_F(Target, ExistingDirectoryAsksAndEachAnswerLeads) {
  struct Case {
    const char* answer;
    bool goesOn;  // to the source drive screen, else a fresh target screen
  };
  // Y and N count in either case and Enter takes the N that is offered. Other keys, Esc among
  // them, are passed over: after {Esc} or x the question still waits for the Y that follows.
  const Case cases[] = {
      {.answer = "Y", .goesOn = true},        {.answer = "y", .goesOn = true},
      {.answer = "N", .goesOn = false},       {.answer = "n", .goesOn = false},
      {.answer = "{Enter}", .goesOn = false}, {.answer = "{Esc}Y", .goesOn = true},
      {.answer = "xY", .goesOn = true},       {.answer = "{F1}n", .goesOn = false}};
  // FK3X is one letter longer than the offered FK3. The seventh cell read from the field is
  // therefore X if the typed path is still there and blank if the screen was drawn afresh.
  fs::create_directories(c / "FK3X");
  for (const Case& k : cases) {
    SCOPED_TRACE(k.answer);
    const Outcome o = run(std::string("{Alt+C}C:\\FK3X{Enter}") + k.answer);
    EXPECT_EQ(o.status, 65) << o.err;
    if (k.goesOn) {
      EXPECT_EQ(o.screen.row(4), kSourceTitle + "C:\\FK3X");
    } else {
      // Drawn afresh: the typed path is forgotten and rows 20, 21 are blank.
      EXPECT_EQ(o.screen.text(15, 6, 7), "C:\\FK3 ");
      EXPECT_EQ(o.screen.attribute(15, 6), 112);
      EXPECT_EQ(o.screen.row(20), "");
      EXPECT_EQ(o.screen.row(21), "");
    }
  }
}

TEST_F(Target, TheQuestionAndItsWarning) {
  fs::create_directories(c / "FK3");
  const Outcome o = run("{Enter}");
  EXPECT_EQ(o.status, 65);
  EXPECT_EQ(o.screen.row(20),
            "Directory already exists.  Any files in this directory will be overwritten.");
  EXPECT_EQ(o.screen.attribute(20, 1), 15);
  EXPECT_EQ(o.screen.row(21), "Do you wish to install the program in this directory? (Y/N) N");
  EXPECT_EQ(countOf(o.trace, " TONE "), 2);
}

// A device name is a device in every directory: DOS cannot make a
// directory of it, and no host entry of the name appears.
TEST_F(Target, ADeviceNameCannotBecomeTheTargetDirectory) {
  // The parent of C:\FK3\LPT1 must exist, or the creation would fail for want of it and not for
  // the device name. The cases also cover a name with an extension and a device in the middle of a
  // path.
  fs::create_directories(c / "FK3");
  for (const char* typed : {"C:\\NUL", "C:\\CON.TXT", "C:\\FK3\\LPT1", "C:\\NUL\\FK3"}) {
    SCOPED_TRACE(typed);
    const Outcome o = run(std::string("{Alt+C}") + typed + "{Enter}");
    EXPECT_EQ(o.status, 65) << o.err;
    EXPECT_EQ(o.screen.row(22),
              "     Unable to create directory.  Please re-enter the target pathname.");
  }
  // The whole tree under C is listed, so an entry made at any depth by any of the four runs would
  // show.
  std::vector<std::string> made;
  for (const auto& entry : fs::recursive_directory_iterator(c))
    made.push_back(entry.path().string());
  EXPECT_EQ(made, std::vector<std::string>{(c / "FK3").string()});
}

TEST_F(Target, FailedCreationWaitsForAnyKeyThenStartsAgain) {
  // C:\A is missing, so C:\A\B cannot be made.
  const Outcome waiting = run("{Alt+C}C:\\A\\B{Enter}");
  EXPECT_EQ(waiting.status, 65);
  EXPECT_EQ(waiting.screen.row(20), "     Creating Directory...");
  EXPECT_EQ(waiting.screen.row(22),
            "     Unable to create directory.  Please re-enter the target pathname.");
  EXPECT_EQ(waiting.screen.row(23), "     Press a key to continue...");
  EXPECT_EQ(waiting.screen.attribute(22, 6), 15);

  // Esc is only a key here: a fresh target screen follows.
  const Outcome again = run("{Alt+C}C:\\A\\B{Enter}{Esc}");
  EXPECT_EQ(again.status, 65);
  EXPECT_EQ(again.screen.row(20), "");
  EXPECT_EQ(again.screen.text(15, 6, 7), "C:\\FK3 ");
  EXPECT_FALSE(fs::exists(c / "A"));
}

// The path passes the checks on Enter and fails when the directory is made, so the message is the
// one for a failed creation, not a refusal on row 24.
TEST_F(Target, ReadOnlyHardDiskCannotTakeTheDirectory) {
  const Outcome o = run("{Enter}", onC(",readonly"));
  EXPECT_EQ(o.status, 65);
  EXPECT_EQ(o.screen.row(22),
            "     Unable to create directory.  Please re-enter the target pathname.");
  EXPECT_FALSE(fs::exists(c / "FK3"));
}

}  // namespace
}  // namespace e2e
