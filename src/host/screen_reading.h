#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "pc/bios/text_screen.h"

namespace host {

// Which of the installer's screens the PC shows, told from what it shows:
// the host sees the screen, not the program's state. Each is told by a text
// that only it has on a row of its own (docs/usage.md lists them).
enum class ScreenKind {
  Target,        // the target directory screen, its field and its messages
  Question,      // "Do you wish to install the program in this directory? (Y/N)"
  CreateFailed,  // "Unable to create directory." and "Press a key to continue..."
  Source,        // the source drive screen
  DiskPrompt,    // "Insert the FolioKeeperSuite 3 disk in Drive A: and Press a key..."
  Copying,       // the progress lines
  Complete,      // "Copying Complete!  Press a key to continue with installation."
  Error,         // the error box
  EscExit,       // "ESC EXIT", the program left with Esc
  Other,         // none of these: the screen before the first one is drawn
};

ScreenKind screenKind(const pc::bios::ScreenSnapshot& screen);

// The kind as a word for file names and reports: "target", "question",
// "create-failed", "source", "disk-prompt", "copying", "complete", "error",
// "esc-exit", "screen".
std::string_view screenName(ScreenKind kind);

// What the screen asks of the user, in its own words: the prompt's text, and
// after it a refusal message the screen shows ("Bad characters in
// pathname. ..."). Nothing for a screen that asks for nothing.
struct Prompt {
  std::string words;
  std::string message;  // empty when none is shown
};
std::optional<Prompt> promptOf(const pc::bios::ScreenSnapshot& screen);

// `at "WORDS"`, and ` after "MESSAGE"` when the screen shows one; for a
// screen without a prompt, "at a screen that asks for nothing".
std::string whereWaited(const pc::bios::ScreenSnapshot& screen);

// The text of the error box as the screen shows it ("Disk is full"), when
// it shows the box.
std::optional<std::string> errorBoxText(const pc::bios::ScreenSnapshot& screen);

}  // namespace host
