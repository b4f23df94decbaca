/*
 * Asks for the installation directory and keeps the user on the screen until a path passes the
 * checks or Esc ends the program. EnterTarget draws the screen once, then lets the field editor
 * change the path in the shared state and calls CheckTarget when Enter ended the edit. A refused
 * path stays in the field with a message below it, and editing resumes on the same text.
 */
#include <array>

#include "flow/installer.h"
#include "input/field_editor.h"

namespace flow {
namespace {

using screen::LineEnd;

constexpr std::array<std::string_view, 18> kTargetScreen = {
    "                    FolioKeeperSuite 3 Installation Program",
    "",  // the title's underline, made below
    "",
    "     This program will copy the FolioKeeperSuite 3 files to your hard disk.",
    "     Enter the full drive and directory pathname where you would like the",
    "     program files installed.",
    "",
    "     To accept C:\\FK3 as the directory for the new files:",
    "        - press the ENTER key",
    "",
    "     To specify a different directory:",
    "        - type the new directory name (example: C:\\FK3)",
    "        - press the ENTER key",
    "",
    "",  // the path field's row
    "",
    "     To cancel the installation process and return to DOS:",
    "        - press the ESCAPE key",
};

constexpr char kHorizontalLine = static_cast<char>(196);

// The target path's field: any characters, in capitals, black on grey.
constexpr input::EditStart kTargetField{
    .NumOnly = 0, .CapsOn = 1, .NormAttr = 112, .EditAttr = 112, .Row = 15, .Col = 6};

const std::string kBlanks79(79, ' ');

}  // namespace

void Installer::DrawTargetScreen() {
  SetColor(7, 0);
  services_.console.ClearScreen();
  for (std::size_t row = 0; row < kTargetScreen.size(); ++row) {
    if (row == 1) {
      // 20 blanks and 39 line characters match the indent and length of the title above.
      Print(std::string(20, ' ') + std::string(39, kHorizontalLine), LineEnd::Yes);
    } else {
      Print(kTargetScreen[row], LineEnd::Yes);
    }
  }
  state_.LastKey = input::start_mode::fresh;
  state_.TargetPath = std::string(DefaultTarget);
}

void Installer::EnterTarget() {
  DrawTargetScreen();
  for (;;) {
    // The field is edited at full width, so the 6 characters of C:\FK3 get 59 blanks behind them.
    state_.TargetPath.resize(PathFieldWidth, ' ');
    std::int16_t length = 0;
    services_.editor.EditField(state_.TargetPath, length, state_.LastKey, kTargetField);
    // The editor reports where the text ends; a length outside the field
    // would be its fault, and is kept inside it rather than trusted.
    const auto kept = std::min<std::size_t>(
        static_cast<std::size_t>(std::max<std::int16_t>(length, 0)), state_.TargetPath.size());
    // Drops the padding again, so that CheckTarget sees the last typed character at the end of the
    // path and no trailing blanks.
    state_.TargetPath.resize(kept);

    if (state_.LastKey == input::key::escape) {
      Locate(24, 1);
      Print(std::string(78, ' '));
      EscExit();
    }
    if (state_.LastKey == input::key::enter && CheckTarget()) return;
    // Any outcome but an accepted path resumes the edit; the key that ended it must not be handed
    // back in.
    state_.LastKey = input::start_mode::resume;
  }
}

void Installer::Refuse(std::int16_t row, std::int16_t column, std::string_view message) {
  PlayAlert();
  Locate(row, column);
  SetColor(15, 0);
  Print(message);
  SetColor(7, 0);
}

bool Installer::CheckTarget() {
  SetColor(7, 0);
  Locate(23, 1);
  Print(kBlanks79);
  Locate(24, 1);
  Print(kBlanks79);

  const std::string& path = state_.TargetPath;
  // The first colon and backslash must sit at index 1, right after a single drive character. An
  // empty path or CC:\X fails here, so the code below can count on three characters or more.
  if (path.find(":\\") != 1) {
    Refuse(24, 1,
           "Bad or missing drive specification.  Please include a drive and directory name.");
    return false;
  }
  state_.TargetDrive = path.substr(0, 1);
  const std::string& drive = state_.TargetDrive;
  if (services_.dos.DriveValid(drive) == 0) {
    Refuse(24, 1, "Bad or missing drive specification.  Please re-enter.");
    return false;
  }
  // The letters are compared in capitals, which the field's CapsOn setting supplies. A and B are
  // refused before their size is asked for.
  if (drive == "A" || drive == "B" || services_.dos.DiskSize(drive) < MinDiskBytes) {
    Refuse(24, 1,
           "FolioKeeperSuite 3 cannot be installed on drive " + drive + ":  Please re-enter.");
    return false;
  }
  if (services_.dos.DiskFree(drive) < MinFreeBytes) {
    PlayAlert();
    Locate(23, 1);
    SetColor(15, 0);
    Print("      There is not enough space available on drive " + drive + ": (720k required).",
          LineEnd::Yes);
    Print("Press ESCAPE to stop installing FK3 or enter a different pathname.");
    SetColor(7, 0);
    return false;
  }
  if (dos::DosServices::CountChars(path, std::string(BadPathChars)) != 0) {
    Refuse(24, 1, "Bad characters in pathname. (/[]|<>+=;,*? space)  Please re-enter.");
    return false;
  }

  if (path.size() > 3 && path.back() == '\\') {
    state_.TargetPath.pop_back();
    // Black on grey is the field's own attribute, 7 * 16 + 0 = 112. The padded copy overwrites the
    // dropped backslash on the screen while the stored path stays trimmed.
    SetColor(0, 7);
    Locate(15, 6);
    std::string shown = state_.TargetPath;
    shown.resize(PathFieldWidth, ' ');
    Print(shown);
    SetColor(7, 0);
  }
  return true;
}

}  // namespace flow
