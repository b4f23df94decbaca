#pragma once

#include <exception>
#include <optional>
#include <string>

#include "host/exit_status.h"
#include "host/installed_directory.h"

namespace host {

// How a run ended, as every front end tells it: the exit status and its
// meaning, what went wrong in a line of its own, and where the program put
// its files.
struct Ending {
  int status = exitCode(ExitStatus::Internal);
  // For the user once the screen is given back (standard error, the page):
  // why the run was refused, the key script that ran out, an internal error.
  // Empty when the status says it all.
  std::string complaint;
  // The directory of the last file the program created, if it created any.
  std::optional<InstalledPlace> target;

  std::string meaning() const { return exitMeaning(status); }
};

// The ending of a run that did not get as far as the program's own end, for
// the exception that stopped it: bad usage (64, the reason without the hint
// to --help, which only the command line has), a drive that cannot be used
// (66), a signal before the program started (128+N), and anything else an
// internal error (70).
Ending failedEnding(const std::exception_ptr& failure);

}  // namespace host
