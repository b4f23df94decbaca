#pragma once

#include <string>
#include <string_view>

#include "flow/installer_state.h"
#include "flow/services.h"

namespace flow {

// The stages of the installation over one InstallerState. Each stage lives
// in the file named after it; Install strings them together.
class Installer {
 public:
  explicit Installer(Services& services) : services_(services) {}

  const InstallerState& state() const { return state_; }

  void StartUp();
  // The target directory screen, drawn afresh, until a path passes the
  // checks. Ends the program on Esc.
  void EnterTarget();
  // True when the directory is there (confirmed or made); false sends the
  // user back to a fresh target directory screen.
  bool ConfirmOrCreateTarget();
  void EnterSource();
  void PromptForDisk();
  // Copies every manifest file; the first failure ends the program.
  void CopyFiles();
  [[noreturn]] void Complete();

  // Waits for a fresh key; Esc ends the program with return code 3.
  void WaitKeyOrQuit();

 private:
  void DrawTargetScreen();
  bool CheckTarget();
  void Refuse(std::int16_t row, std::int16_t column, std::string_view message);
  void DrawSourceScreen();
  [[noreturn]] void ShowErrorBox();
  [[noreturn]] void EscExit();

  void Print(std::string_view text, screen::LineEnd end = screen::LineEnd::No);
  void Locate(std::int16_t row, std::int16_t column);
  void Locate(std::int16_t row, std::int16_t column, std::int16_t visible);
  void LocateColumn(std::int16_t column);
  void SetColor(std::int16_t foreground, std::int16_t background);
  void PlayAlert();

  Services& services_;
  InstallerState state_;
};

}  // namespace flow
