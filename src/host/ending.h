#pragma once

#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "host/exit_status.h"
#include "host/file_outcome.h"
#include "host/installed_directory.h"
#include "pc/bios/text_screen.h"

namespace host {

// How a run ended, as every front end tells it: the exit status and its
// meaning, what went wrong in a line of its own, where the program put its
// files and what became of each.
struct Ending {
  int status = exitCode(ExitStatus::Internal);
  // For the user once the screen is given back (standard error, the page):
  // why the run was refused, the key script that ran out, an internal error.
  // Empty when the status says it all.
  std::string complaint;
  // The directory of the last file the program created, if it created any.
  std::optional<InstalledPlace> target;
  // Each manifest file, in manifest order; empty when the program never ran.
  std::vector<FileOutcome> files;
  // The error box's text, when the box ended the run.
  std::optional<std::string> error;
  // The screen of the program's last key wait, if it waited.
  std::optional<pc::bios::ScreenSnapshot> lastWait;

  std::string meaning() const { return exitMeaning(status); }
  // The manifest file whose copy failed, if one did.
  const FileOutcome* failedFile() const;
};

// The ending of a run that did not get as far as the program's own end, for
// the exception that stopped it: bad usage (64, the reason without the hint
// to --help, which only the command line has), a drive that cannot be used
// (66), a signal before the program started (128+N), and anything else an
// internal error (70).
Ending failedEnding(const std::exception_ptr& failure);

}  // namespace host
