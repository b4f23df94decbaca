/*
 * Plays one key script for each screen and compares the screen it ends on with two drawings, one
 * of the characters and one of the colours. In both drawings row n is the nth line below the
 * opening one, so they can be laid over each other. A table in the test joins each pair with its
 * keys, drives and expected exit status. Most scripts stop while the installer waits for a key;
 * the Esc and error box cases run to the program's own end.
 */
#include <gtest/gtest.h>

#include "installer_run.h"

// Every screen of the installer, checked whole: all 25 rows as the user
// reads them and the colour of every cell (see test_support::expectScreen for
// the letters), so that a stray character or attribute anywhere fails.
namespace e2e {
namespace {

namespace fs = std::filesystem;

using WholeScreen = InstallerRun;

// The target directory screen as first drawn, waiting in the path field.
constexpr const char* kTargetText = R"screen(
                    FolioKeeperSuite 3 Installation Program
                    ───────────────────────────────────────

     This program will copy the FolioKeeperSuite 3 files to your hard disk.
     Enter the full drive and directory pathname where you would like the
     program files installed.

     To accept C:\FK3 as the directory for the new files:
        - press the ENTER key

     To specify a different directory:
        - type the new directory name (example: C:\FK3)
        - press the ENTER key

     C:\FK3

     To cancel the installation process and return to DOS:
        - press the ESCAPE key







)screen";
// The 65 cells marked # are the path field in black on light grey, from column 6 to 70, coloured
// for its full width and not just under the path. A row left empty or cut short stands for the
// ordinary light grey on black, even where the other drawing has text.
constexpr const char* kTargetColours = R"screen(














.....#################################################################










)screen";

// A refusal on Enter: the two-line message of a drive without room, in bright
// white on rows 23 and 24.
constexpr const char* kNoRoomText = R"screen(
                    FolioKeeperSuite 3 Installation Program
                    ───────────────────────────────────────

     This program will copy the FolioKeeperSuite 3 files to your hard disk.
     Enter the full drive and directory pathname where you would like the
     program files installed.

     To accept C:\FK3 as the directory for the new files:
        - press the ENTER key

     To specify a different directory:
        - type the new directory name (example: C:\FK3)
        - press the ENTER key

     C:\FK3

     To cancel the installation process and return to DOS:
        - press the ESCAPE key




      There is not enough space available on drive C: (720k required).
Press ESCAPE to stop installing FK3 or enter a different pathname.

)screen";
// W is bright white. On row 23 it starts at column 1 although the text is indented by six blanks:
// these belong to the message and carry its colour, which would not show on a real screen. The
// path field stays highlighted because it is waiting for input again.
constexpr const char* kNoRoomColours = R"screen(














.....#################################################################







WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW
WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW

)screen";

// The warning and the question below the target screen when the directory is
// there already.
constexpr const char* kExistsText = R"screen(
                    FolioKeeperSuite 3 Installation Program
                    ───────────────────────────────────────

     This program will copy the FolioKeeperSuite 3 files to your hard disk.
     Enter the full drive and directory pathname where you would like the
     program files installed.

     To accept C:\FK3 as the directory for the new files:
        - press the ENTER key

     To specify a different directory:
        - type the new directory name (example: C:\FK3)
        - press the ENTER key

     C:\FK3

     To cancel the installation process and return to DOS:
        - press the ESCAPE key

Directory already exists.  Any files in this directory will be overwritten.
Do you wish to install the program in this directory? (Y/N) N




)screen";
// The warning and the question start at column 1, on rows 20 and 21, unlike the indented text
// above them. The path field keeps its highlight while the question waits for its answer.
constexpr const char* kExistsColours = R"screen(














.....#################################################################




WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW
WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW




)screen";

// A directory that cannot be made: the two failure lines below "Creating
// Directory...".
constexpr const char* kCreationFailedText = R"screen(
                    FolioKeeperSuite 3 Installation Program
                    ───────────────────────────────────────

     This program will copy the FolioKeeperSuite 3 files to your hard disk.
     Enter the full drive and directory pathname where you would like the
     program files installed.

     To accept C:\FK3 as the directory for the new files:
        - press the ENTER key

     To specify a different directory:
        - type the new directory name (example: C:\FK3)
        - press the ENTER key

     C:\A\B

     To cancel the installation process and return to DOS:
        - press the ESCAPE key

     Creating Directory...

     Unable to create directory.  Please re-enter the target pathname.
     Press a key to continue...


)screen";
// Row 20, "Creating Directory...", has the ordinary colour and stays on the screen after the
// failure. The bright rows 22 and 23 start at column 6, so here the indent is not part of the
// coloured text.
constexpr const char* kCreationFailedColours = R"screen(














.....#################################################################






.....WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW
.....WWWWWWWWWWWWWWWWWWWWWWWWWW


)screen";

// The source drive screen: the target repeated in the field colours, the
// one-letter field in its light grey patch.
constexpr const char* kSourceText = R"screen(
                    FolioKeeperSuite 3 Installation Program
                    ───────────────────────────────────────

     FolioKeeperSuite 3 will be installed in C:\FK3

     Please specify which floppy drive contains your FolioKeeperSuite 3 disk.

     To accept the floppy drive displayed:
        - press the ENTER key

     To specify a different floppy drive:
        - type the new drive letter (example: A:)
        - press the ENTER key

████████████████████████████████████ A:

     To cancel the installation process and return to DOS:
        - press the ESCAPE key







)screen";
// Row 4 has 45 ordinary cells, then six highlighted ones, just the length of C:\FK3. On row 15 all
// 40 cells have the field's colours, black on light grey. The 36 full blocks fill their cells with
// the black foreground, so what the user sees as a light patch is columns 37 to 40, with the drive
// letter in column 38.
constexpr const char* kSourceColours = R"screen(



.............................................######










########################################










)screen";

// The source drive refused for being the target's, the message on row 24.
constexpr const char* kSameDriveText = R"screen(
                    FolioKeeperSuite 3 Installation Program
                    ───────────────────────────────────────

     FolioKeeperSuite 3 will be installed in C:\FK3

     Please specify which floppy drive contains your FolioKeeperSuite 3 disk.

     To accept the floppy drive displayed:
        - press the ENTER key

     To specify a different floppy drive:
        - type the new drive letter (example: A:)
        - press the ENTER key

████████████████████████████████████ C:

     To cancel the installation process and return to DOS:
        - press the ESCAPE key





     The source and target drives cannot be the same.  Please re-enter.

)screen";
// Differs from the source screen by row 24 alone, where the message is bright from column 6. The
// refused letter C stays in the field, whose colours do not change.
constexpr const char* kSameDriveColours = R"screen(



.............................................######










########################################








.....WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW

)screen";

// The disk prompt, with the way out on row 25.
constexpr const char* kDiskPromptText = R"screen(
                    FolioKeeperSuite 3 Installation Program
                    ───────────────────────────────────────

     Loading files from A: to C:\FK3

     Insert the FolioKeeperSuite 3 disk in Drive A: and Press a key...


















     To abort INSTALL and return to DOS, press the ESCAPE key.
)screen";
// Row 6 is the one bright row. The target path on row 4 is in the ordinary colour here, not
// highlighted as on the screen before, so nothing of the old field colours may be left behind.
constexpr const char* kDiskPromptColours = R"screen(





.....WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW



















)screen";

// The end of a complete copy: the prompt and the "please wait" line stay, the
// last progress line is blanked.
constexpr const char* kCompletionText = R"screen(
                    FolioKeeperSuite 3 Installation Program
                    ───────────────────────────────────────

     Loading files from A: to C:\FK3

     Insert the FolioKeeperSuite 3 disk in Drive A: and Press a key...

     Installing FolioKeeperSuite 3 files ...please wait







     Copying Complete!  Press a key to continue with installation.








     To abort INSTALL and return to DOS, press the ESCAPE key.
)screen";
// Two rows are bright, the prompt on row 6 and the completion message on row 16. Row 9, where the
// progress line stood during the copy, must be blank in its colours as well as in its text.
constexpr const char* kCompletionColours = R"screen(





.....WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW









.....WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW









)screen";

// Esc in the target field: "ESC EXIT" printed on row 24 and scrolled up a row
// with everything above it.
constexpr const char* kEscExitText = R"screen(
                    ───────────────────────────────────────

     This program will copy the FolioKeeperSuite 3 files to your hard disk.
     Enter the full drive and directory pathname where you would like the
     program files installed.

     To accept C:\FK3 as the directory for the new files:
        - press the ENTER key

     To specify a different directory:
        - type the new directory name (example: C:\FK3)
        - press the ENTER key

     C:\FK3

     To cancel the installation process and return to DOS:
        - press the ESCAPE key





ESC EXIT


)screen";
// The scroll moves colours together with characters: the path field, on row 15 while it was
// edited, is highlighted on row 14 here. "ESC EXIT" ends on row 23 in the ordinary colour, and the
// title has left the screen at the top.
constexpr const char* kEscExitColours = R"screen(













.....#################################################################











)screen";

// The error box over the copy, the title as a dark strip, the last progress
// line above it.
constexpr const char* kErrorBoxText = R"screen(
                    FolioKeeperSuite 3 Installation Program
                    ───────────────────────────────────────

     Loading files from A: to C:\FK3

     Insert the FolioKeeperSuite 3 disk in Drive A: and Press a key...

     Installing FolioKeeperSuite 3 files ...please wait
       - Copying LABEL.DAT to C:\FK3\LABEL.DAT



                                  *  ERROR  *

                                File not found
      Unable to continue.  Please correct the problem and re-run INSTALL.









)screen";
// The box covers rows 12 to 18 from column 6 on, and its blank cells are coloured too. The eleven
// dots on row 13 are the width of "*  ERROR  *", which keeps the ordinary colours and so stands
// out dark in the light box. The bright prompt on row 6 is left from before the copy.
constexpr const char* kErrorBoxColours = R"screen(





.....WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW





.....#####################################################################
.....#############################...........#############################
.....#####################################################################
.....#####################################################################
.....#####################################################################
.....#####################################################################
.....#####################################################################







)screen";

// The cases run in the order of the table and share the drive C and the disk of the fixture, so
// the loop has to put back what a case depends on.
TEST_F(WholeScreen, EveryScreenOfTheInstaller) {
  struct Case {
    const char* name;
    std::string keys;
    // Drives, like the other members with a default, can be left out of a case. Those that are
    // named must follow the order of declaration, as designated initializers demand.
    Drives drives{};
    bool targetExists = false;
    // Name of a file to delete from the source disk before the run. Nothing puts it back, so a
    // case that copies files cannot follow one that sets this.
    const char* missingFromDisk = nullptr;
    int status = 65;  // the key script ran out with the screen waiting
    const char* text;
    const char* colours;
  };
  const Case cases[] = {
      {.name = "target directory screen",
       .keys = "",
       .text = kTargetText,
       .colours = kTargetColours},
      {.name = "no room on the target drive",
       .keys = "{Enter}",
       .drives = onC(",size=1000000,free=362495"),
       .text = kNoRoomText,
       .colours = kNoRoomColours},
      {.name = "directory exists",
       .keys = "{Enter}",
       .targetExists = true,
       .text = kExistsText,
       .colours = kExistsColours},
      {.name = "creation failed",
       .keys = "{Alt+C}C:\\A\\B{Enter}",
       .text = kCreationFailedText,
       .colours = kCreationFailedColours},
      {.name = "source drive screen",
       .keys = "{Enter}",
       .text = kSourceText,
       .colours = kSourceColours},
      {.name = "source drive is the target's",
       .keys = "{Enter}C{Enter}",
       .text = kSameDriveText,
       .colours = kSameDriveColours},
      {.name = "disk prompt",
       .keys = "{Enter}{Enter}",
       .text = kDiskPromptText,
       .colours = kDiskPromptColours},
      {.name = "completion",
       .keys = "{Enter}{Enter}{Enter}",
       .text = kCompletionText,
       .colours = kCompletionColours},
      {.name = "Esc in the target field",
       .keys = "{Esc}",
       .status = 3,
       .text = kEscExitText,
       .colours = kEscExitColours},
      // Last, as it takes a file off the disk that the others copy.
      {.name = "error box",
       .keys = "{Enter}{Enter}{Enter}",
       .missingFromDisk = "LABEL.DAT",
       .status = 2,
       .text = kErrorBoxText,
       .colours = kErrorBoxColours},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // Earlier cases may have created C:\FK3. Without this removal the first {Enter} would bring up
    // the question about an existing directory in place of the screen that the case expects.
    fs::remove_all(c / "FK3");
    // Made after the removal, so the directory exists for this case and is empty.
    if (k.targetExists) fs::create_directories(c / "FK3");
    if (k.missingFromDisk) fs::remove(disk / k.missingFromDisk);
    const Outcome o = run(k.keys, k.drives);
    // The status tells how the run ended: 65 with the keys used up, 3 after Esc, 2 after the error
    // box. It does not stop the case when it differs, so the screen is still compared and helps to
    // explain the failure.
    EXPECT_EQ(o.status, k.status) << o.err;
    test_support::expectScreen(o.screen.cells(), k.text, k.colours);
  }
}

}  // namespace
}  // namespace e2e
