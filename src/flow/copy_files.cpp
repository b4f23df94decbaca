/*
 * Copies the listed files one by one from the source drive to the target directory, then leaves
 * the user in that directory. The first failed copy shows an error box and ends the program, so
 * later files are not tried.
 */
#include "flow/error_line.h"
#include "flow/installer.h"
#include "screen/regions.h"

namespace flow {

using screen::LineEnd;

void Installer::CopyFiles() {
  Locate(25, 1, 0);
  Print(std::string(79, ' '));
  Locate(8, 6, 0);
  Print("Installing FolioKeeperSuite 3 files ...please wait");
  Print("", LineEnd::Yes);

  for (const std::string& name : state_.FileList) {
    const std::string SourceSpec = state_.SourceDrive + ":" + name;
    const std::string DestSpec = state_.TargetPath + "\\" + name;
    LocateColumn(6);
    // From column 6, 73 blanks reach column 78, wiping old text before the new line is written.
    Print(std::string(73, ' '));
    LocateColumn(8);
    // Four pieces, so a destination that does not fit behind the name starts
    // on the next row, and the next file's line goes one row further down.
    Print("- Copying ");
    Print(name);
    Print(" to ");
    Print(DestSpec);

    std::string copyBuffer(CopyBufferSize, ' ');
    std::int16_t result = 0;
    services_.dos.CopyFile(SourceSpec, DestSpec, copyBuffer, result);
    // The error number decides, not result, which only tells how far the copy got.
    if (services_.dos.DosError() != 0) ShowErrorBox();
  }
}

void Installer::ShowErrorBox() {
  PlayAlert();
  screen::ClearRegion(services_.video, 12, 6, 18, 74, 112, -1);
  Locate(13, 35);
  Print("*  ERROR  *", LineEnd::Yes);
  const std::string errorLine =
      MakeErrorLine(services_.dos.ErrorMessage(services_.dos.WhichError()));
  // Black on grey matches the attribute the box was cleared with: 7 * 16 + 0 = 112.
  SetColor(0, 7);
  Locate(15, 7);
  Print(errorLine, LineEnd::Yes);
  Locate(16, 7);
  Print("Unable to continue.  Please correct the problem and re-run INSTALL.", LineEnd::Yes);
  SetColor(7, 0);
  Locate(25, 1);
  // Must come before EndProgram, because the hook it installs puts this code into the terminate
  // request.
  services_.dos.SetExitCode(kCopyFailed);
  services_.console.EndProgram();
}

void Installer::Complete() {
  Locate(9, 6, 0);
  Print(std::string(73, ' '));
  SetColor(7, 0);
  Locate(25, 6, 0);
  Print("To abort INSTALL and return to DOS, press the ESCAPE key.");
  // Changing directory in DOS does not change the current drive, so the drive is selected
  // separately.
  services_.dos.SelectDrive(state_.TargetDrive);
  services_.dos.ChangeDir(state_.TargetPath);
  Locate(16, 6);
  SetColor(15, 0);
  Print("Copying Complete!  Press a key to continue with installation.", LineEnd::Yes);
  SetColor(7, 0);
  WaitKeyOrQuit();
  services_.console.EndProgram();
}

}  // namespace flow
