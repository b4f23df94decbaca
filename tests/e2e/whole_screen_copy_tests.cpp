#include "whole_screen.h"

// The screens of the source drive and the copy: the drive field, its refusal,
// the disk prompt, the completion and the error box.
namespace e2e {
namespace {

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
constexpr const char* kCompletionColours = R"screen(





.....WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW









.....WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW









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

TEST_F(WholeScreen, TheSourceDriveScreenAndTheCopy) {
  const Case cases[] = {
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
      // Last, as it takes a file off the disk that the others copy.
      {.name = "error box",
       .keys = "{Enter}{Enter}{Enter}",
       .missingFromDisk = "LABEL.DAT",
       .status = 2,
       .text = kErrorBoxText,
       .colours = kErrorBoxColours},
  };
  expectScreens(cases);
}

}  // namespace
}  // namespace e2e
