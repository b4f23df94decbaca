#include "whole_screen.h"

// The screens of the source drive and the copy: the drive field, its refusal,
// the disk prompt, the completion and the error box.
namespace e2e {
namespace {

// The source drive screen down to its way out (rows 1 to 18), written once:
// the target and what to type (rows 1 to 14), the drive field after the
// target repeated in the field colours (row 15), and how to leave (rows 16 to
// 18). The cases add the rows below it.
constexpr const char* kSourceAbove = R"screen(
                    FolioKeeperSuite 3 Installation Program
                    ───────────────────────────────────────

     FolioKeeperSuite 3 will be installed in C:\FK3

     Please specify which floppy drive contains your FolioKeeperSuite 3 disk.

     To accept the floppy drive displayed:
        - press the ENTER key

     To specify a different floppy drive:
        - type the new drive letter (example: A:)
        - press the ENTER key

)screen";
constexpr const char* kSourceWayOut = R"screen(

     To cancel the installation process and return to DOS:
        - press the ESCAPE key
)screen";

std::string sourceScreen(std::string_view drive) {
  const std::string field = "\n████████████████████████████████████ " + std::string(drive) + "\n";
  return stacked({kSourceAbove, field, kSourceWayOut});
}

// The source screen's colours: the repeated target and the drive field.
constexpr const char* kSourceColours = R"screen(



.............................................######










########################################



)screen";

// Seven blank rows below the source screen as first drawn.
constexpr const char* kNothingBelow = R"screen(







)screen";

// The source drive refused for being the target's, the message on row 24.
constexpr const char* kSameDriveBelow = R"screen(





     The source and target drives cannot be the same.  Please re-enter.

)screen";
constexpr const char* kSameDriveBelowColours = R"screen(





.....WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW

)screen";

// The copy's screens begin alike (rows 1 to 7): where from and where to, and
// the disk prompt in bright white.
constexpr const char* kCopyHeader = R"screen(
                    FolioKeeperSuite 3 Installation Program
                    ───────────────────────────────────────

     Loading files from A: to C:\FK3

     Insert the FolioKeeperSuite 3 disk in Drive A: and Press a key...

)screen";
constexpr const char* kCopyHeaderColours = R"screen(





.....WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW

)screen";

// The disk prompt, with the way out on row 25.
constexpr const char* kDiskPromptBelow = R"screen(

















     To abort INSTALL and return to DOS, press the ESCAPE key.
)screen";
constexpr const char* kDiskPromptBelowColours = R"screen(


















)screen";

// The end of a complete copy: the prompt and the "please wait" line stay, the
// last progress line is blanked.
constexpr const char* kCompletionBelow = R"screen(
     Installing FolioKeeperSuite 3 files ...please wait







     Copying Complete!  Press a key to continue with installation.








     To abort INSTALL and return to DOS, press the ESCAPE key.
)screen";
constexpr const char* kCompletionBelowColours = R"screen(








.....WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW









)screen";

// The error box over the copy, the title as a dark strip, the last progress
// line above it.
constexpr const char* kErrorBoxBelow = R"screen(
     Installing FolioKeeperSuite 3 files ...please wait
       - Copying LABEL.DAT to C:\FK3\LABEL.DAT



                                  *  ERROR  *

                                File not found
      Unable to continue.  Please correct the problem and re-run INSTALL.









)screen";
constexpr const char* kErrorBoxBelowColours = R"screen(




.....#####################################################################
.....#############################...........#############################
.....#####################################################################
.....#####################################################################
.....#####################################################################
.....#####################################################################
.....#####################################################################







)screen";

TEST_F(WholeScreen, TheSourceDriveScreenAndTheCopy) {
  const Case cases[] = {
      {.name = "source drive screen",
       .keys = "{Enter}",
       .text = stacked({sourceScreen("A:"), kNothingBelow}),
       .colours = stacked({kSourceColours, kNothingBelow})},
      {.name = "source drive is the target's",
       .keys = "{Enter}C{Enter}",
       .text = stacked({sourceScreen("C:"), kSameDriveBelow}),
       .colours = stacked({kSourceColours, kSameDriveBelowColours})},
      {.name = "disk prompt",
       .keys = "{Enter}{Enter}",
       .text = stacked({kCopyHeader, kDiskPromptBelow}),
       .colours = stacked({kCopyHeaderColours, kDiskPromptBelowColours})},
      {.name = "completion",
       .keys = "{Enter}{Enter}{Enter}",
       .text = stacked({kCopyHeader, kCompletionBelow}),
       .colours = stacked({kCopyHeaderColours, kCompletionBelowColours})},
      // Last, as it takes a file off the disk that the others copy.
      {.name = "error box",
       .keys = "{Enter}{Enter}{Enter}",
       .missingFromDisk = "LABEL.DAT",
       .status = 2,
       .text = stacked({kCopyHeader, kErrorBoxBelow}),
       .colours = stacked({kCopyHeaderColours, kErrorBoxBelowColours})},
  };
  expectScreens(cases);
}

}  // namespace
}  // namespace e2e
