/*
 * Runs the installation from start to finish and supplies the small screen helpers its steps
 * share. ProgramMain builds the services, and Install drives one Installer through its steps,
 * whose answers are carried along in state_. Leaving happens by ending the program, not by
 * returning.
 */
#include "flow/installer.h"

#include "dos/dos_services.h"
#include "flow/flow.h"
#include "input/field_editor.h"
#include "screen/console.h"
#include "screen/video.h"

namespace flow {

void Install(Services& services) {
  Installer installer(services);
  installer.StartUp();
  // The target has to be settled first, since EnterSource displays its path and refuses its drive
  // as the source.
  do {
    installer.EnterTarget();
  } while (!installer.ConfirmOrCreateTarget());
  installer.EnterSource();
  installer.PromptForDisk();
  installer.CopyFiles();
  installer.Complete();
}

void ProgramMain(pc::Machine& machine) {
  screen::Console console(machine);
  screen::Video video(machine);
  input::FieldEditor editor(video);
  dos::DosServices dos(machine);
  // Services refers to these locals, which stay alive because Install runs inside this frame.
  Services services{machine, console, video, editor, dos};
  Install(services);
}

void Installer::StartUp() {
  for (std::size_t i = 0; i < Manifest().size(); ++i) {
    // Entries are assigned by index, so FileList needs at least as many slots as the manifest has
    // names.
    state_.FileList[i] = std::string(Manifest()[i]);
  }
  // CurrentDrive returns a character code, so 67 becomes "C"; EnterSource offers this letter as
  // the initial choice.
  state_.SourceDrive = std::string(1, static_cast<char>(services_.dos.CurrentDrive()));
}

// Ending the program the way every exit of the installer does: the return
// code hook first, then the console's end.
void Installer::EscExit() {
  Locate(24, 1);
  Print("ESC EXIT", screen::LineEnd::Yes);
  services_.dos.SetExitCode(kLeftWithEsc);
  services_.console.EndProgram();
}

void Installer::WaitKeyOrQuit() {
  // Any key but Escape lets the caller carry on; Escape sounds the alert and ends the program.
  if (input::WaitKey(services_.machine) != input::key::escape) return;
  PlayAlert();
  EscExit();
}

void Installer::Print(std::string_view text, screen::LineEnd end) {
  services_.console.PrintText(std::string(text), end);
}

void Installer::Locate(std::int16_t row, std::int16_t column) {
  services_.console.Locate(row, column);
}

void Installer::Locate(std::int16_t row, std::int16_t column, std::int16_t visible) {
  services_.console.Locate(row, column, visible);
}

void Installer::LocateColumn(std::int16_t column) {
  services_.console.Locate(std::nullopt, column);
}

void Installer::SetColor(std::int16_t foreground, std::int16_t background) {
  services_.console.SetColor(foreground, background);
}

void Installer::PlayAlert() {
  services_.console.PlayTune(std::string(AlertTune));
}

}  // namespace flow
