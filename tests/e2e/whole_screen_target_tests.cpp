#include "whole_screen.h"

// The screens of the target directory: as first drawn, and with each of the
// messages that come below it on Enter or Esc.
namespace e2e {
namespace {

// The target directory screen down to its way out (rows 1 to 18), written
// once: the title and what to type (rows 1 to 14), the path field (row 15),
// and how to leave (rows 16 to 18). The cases add the rows below it.
constexpr const char* kTargetAbove = R"screen(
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

)screen";
constexpr const char* kTargetWayOut = R"screen(

     To cancel the installation process and return to DOS:
        - press the ESCAPE key
)screen";

std::string targetScreen(std::string_view path = "C:\\FK3") {
  const std::string field = "\n     " + std::string(path) + "\n";
  return stacked({kTargetAbove, field, kTargetWayOut});
}

// The target screen's colours: the path field in black on light grey.
constexpr const char* kTargetColours = R"screen(














.....#################################################################



)screen";

// A refusal on Enter: the two-line message of a drive without room, in bright
// white on rows 23 and 24.
constexpr const char* kNoRoomBelow = R"screen(




      There is not enough space available on drive C: (720k required).
Press ESCAPE to stop installing FK3 or enter a different pathname.

)screen";
constexpr const char* kNoRoomBelowColours = R"screen(




WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW
WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW

)screen";

// The warning and the question below the target screen when the directory is
// there already.
constexpr const char* kExistsBelow = R"screen(

Directory already exists.  Any files in this directory will be overwritten.
Do you wish to install the program in this directory? (Y/N) N




)screen";
constexpr const char* kExistsBelowColours = R"screen(

WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW
WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW




)screen";

// A directory that cannot be made: the two failure lines below "Creating
// Directory...".
constexpr const char* kCreationFailedBelow = R"screen(

     Creating Directory...

     Unable to create directory.  Please re-enter the target pathname.
     Press a key to continue...


)screen";
constexpr const char* kCreationFailedBelowColours = R"screen(



.....WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW
.....WWWWWWWWWWWWWWWWWWWWWWWWWW


)screen";

// Esc in the target field: "ESC EXIT" printed on row 24 and scrolled up a row
// with everything above it.
constexpr const char* kEscExitBelow = R"screen(





ESC EXIT


)screen";
constexpr const char* kEscExitBelowColours = R"screen(








)screen";

// Seven blank rows below the target screen as first drawn.
constexpr const char* kNothingBelow = R"screen(







)screen";

TEST_F(WholeScreen, TheTargetDirectoryScreenAndItsMessages) {
  const Case cases[] = {
      {.name = "target directory screen",
       .keys = "",
       .text = stacked({targetScreen(), kNothingBelow}),
       .colours = stacked({kTargetColours, kNothingBelow})},
      {.name = "no room on the target drive",
       .keys = "{Enter}",
       .drives = onC(",size=1000000,free=362495"),
       .text = stacked({targetScreen(), kNoRoomBelow}),
       .colours = stacked({kTargetColours, kNoRoomBelowColours})},
      {.name = "directory exists",
       .keys = "{Enter}",
       .targetExists = true,
       .text = stacked({targetScreen(), kExistsBelow}),
       .colours = stacked({kTargetColours, kExistsBelowColours})},
      {.name = "creation failed",
       .keys = "{Alt+C}C:\\A\\B{Enter}",
       .text = stacked({targetScreen("C:\\A\\B"), kCreationFailedBelow}),
       .colours = stacked({kTargetColours, kCreationFailedBelowColours})},
      {.name = "Esc in the target field",
       .keys = "{Esc}",
       .status = 3,
       .text = stacked({withoutFirstRow(targetScreen()), kEscExitBelow}),
       .colours = stacked({withoutFirstRow(kTargetColours), kEscExitBelowColours})},
  };
  expectScreens(cases);
}

}  // namespace
}  // namespace e2e
