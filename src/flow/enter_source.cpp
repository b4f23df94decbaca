/*
 * Asks for the floppy drive to install from, then waits until the right disk is in it. EnterSource
 * loops until it holds a capital letter that differs from the target drive, and PromptForDisk uses
 * that letter to look for the first listed file. Escape leaves the program from either step.
 */
#include <array>

#include "flow/installer.h"
#include "input/field_editor.h"
#include "screen/regions.h"

namespace flow {
namespace {

using screen::LineEnd;

constexpr std::array<std::string_view, 13> kSourceScreen = {
    "     Please specify which floppy drive contains your FolioKeeperSuite 3 disk.",
    "",
    "     To accept the floppy drive displayed:",
    "        - press the ENTER key",
    "",
    "     To specify a different floppy drive:",
    "        - type the new drive letter (example: A:)",
    "        - press the ENTER key",
    "",
    "",  // the frame around the drive field, made below
    "",
    "     To cancel the installation process and return to DOS:",
    "        - press the ESCAPE key",
};
// Printing starts at row 6, so index 9 lands on row 15, where kSourceField edits. Adding or
// removing lines above the frame means changing this index and the field's row together.
constexpr std::size_t kFrameRow = 9;  // row 15 of the screen

// The source drive's one-letter field: any character, in capitals, black on
// grey.
constexpr input::EditStart kSourceField{
    .NumOnly = 0, .CapsOn = 1, .NormAttr = 112, .EditAttr = 112, .Row = 15, .Col = 38};

// Full blocks in the foreground colour, black, so only the light grey patch
// around the drive letter shows.
std::string driveFrame() {
  // The 36 blocks fill columns 1 to 36, two blanks follow, and the colon stands in column 39. The
  // field at column 38 therefore sits directly before the colon.
  return std::string(36, static_cast<char>(219)) + "  : ";
}

}  // namespace

void Installer::DrawSourceScreen() {
  screen::ClearRegion(services_.video, 4, 1, 25, 80, 7, -1);
  Locate(4, 6);
  SetColor(7, 0);
  Print("FolioKeeperSuite 3 will be installed in ");
  SetColor(0, 7);
  Print(state_.TargetPath);
  SetColor(7, 0);

  Locate(6, 1);
  for (std::size_t row = 0; row < kSourceScreen.size(); ++row) {
    if (row == kFrameRow) {
      SetColor(0, 7);
      Print(driveFrame(), LineEnd::Yes);
      SetColor(7, 0);
    } else {
      Print(kSourceScreen[row], LineEnd::Yes);
    }
  }
}

void Installer::EnterSource() {
  DrawSourceScreen();
  // LastKey carries a start mode into the editor and the key that ended editing out of it. The
  // first pass starts fresh; later ones resume.
  state_.LastKey = input::start_mode::fresh;
  for (;;) {
    std::int16_t length = 0;
    services_.editor.EditField(state_.SourceDrive, length, state_.LastKey, kSourceField);
    if (state_.LastKey == input::key::escape) EscExit();
    // The key is saved before LastKey is overwritten with the resume mode, which has to be in
    // place before any of the continue statements below.
    const input::KeyCode key = state_.LastKey;
    state_.LastKey = input::start_mode::resume;
    if (key != input::key::enter) continue;

    // An empty field becomes 0, which fails the range test and returns to editing without reading
    // a missing character.
    const auto letter =
        static_cast<unsigned char>(state_.SourceDrive.empty() ? 0 : state_.SourceDrive[0]);
    if (letter < 'A' || letter > 'Z') continue;
    if (state_.SourceDrive == state_.TargetDrive) {
      PlayAlert();
      Locate(24, 6);
      SetColor(15, 0);
      Print("The source and target drives cannot be the same.  Please re-enter.");
      SetColor(7, 0);
      continue;
    }
    return;
  }
}

void Installer::PromptForDisk() {
  SetColor(7, 0);
  screen::ClearRegion(services_.video, 4, 1, 25, 80, 7, -1);
  SetColor(7, 0);
  Locate(25, 6, 0);
  Print("To abort INSTALL and return to DOS, press the ESCAPE key.");
  SetColor(7, 0);
  Locate(4, 6, 0);
  Print("Loading files from ");
  Print(state_.SourceDrive);
  Print(": to ");
  Print(state_.TargetPath, LineEnd::Yes);

  // The first listed file stands for the whole disk: finding it is taken as proof that the right
  // one is inserted.
  const std::string SourceSpec = state_.SourceDrive + ":" + state_.FileList[0];
  for (;;) {
    Locate(6, 6, 1);
    SetColor(15, 0);
    Print("Insert the FolioKeeperSuite 3 disk in Drive " + state_.SourceDrive +
          ": and Press a key...");
    SetColor(7, 0);
    WaitKeyOrQuit();
    // FileExists gives 0 for a missing file and for a critical error alike, so a wrong disk and an
    // empty drive both lead to another prompt.
    if (services_.dos.FileExists(SourceSpec) != 0) return;
    Locate(6, 6);
    Print(std::string(73, ' '));
    PlayAlert();
  }
}

}  // namespace flow
