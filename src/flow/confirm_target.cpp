/*
 * Settles the target directory, either by getting consent to use an existing one or by creating
 * it. A false result sends Install back to path entry, and true lets it go on to the source drive.
 */
#include "flow/installer.h"
#include "input/yes_no.h"
#include "screen/regions.h"

namespace flow {

using screen::LineEnd;

bool Installer::ConfirmOrCreateTarget() {
  if (services_.dos.DirExists(state_.TargetPath) != 0) {
    SetColor(15, 0);
    Locate(20, 1);
    PlayAlert();
    Print("Directory already exists.  Any files in this directory will be overwritten.",
          LineEnd::Yes);
    state_.LastKey = 0;
    for (;;) {
      // Reset on each turn, so Enter on an untouched prompt means no. The decision rests on the
      // key, not on this string, and keys other than Enter, Y and N ask again.
      std::string answer = "N";
      input::AskYesNo(services_.machine, answer,
                      "Do you wish to install the program in this directory? (Y/N) ",
                      state_.LastKey, 15, 15, 21, 1);
      const input::KeyCode key = state_.LastKey;
      if (key == input::key::enter || key == 'N' || key == 'n') {
        screen::ClearRegion(services_.video, 20, 1, 21, 80, 7, -1);
        state_.LastKey = 0;
        return false;
      }
      if (key == 'Y' || key == 'y') return true;
    }
  }

  Locate(20, 6);
  Print("Creating Directory...", LineEnd::Yes);
  services_.dos.MakeDir(state_.TargetPath);
  // The outcome is read from the error number before another DOS service can replace it.
  if (services_.dos.DosError() == 0) return true;

  PlayAlert();
  SetColor(15, 0);
  Locate(22, 6, 1);
  Print("Unable to create directory.  Please re-enter the target pathname.");
  Locate(23, 6, 1);
  Print("Press a key to continue...");
  SetColor(7, 0);
  // Any key, Esc too, only leads back; a key typed ahead counts.
  while (services_.console.PollKey().empty()) {
  }
  return false;
}

}  // namespace flow
