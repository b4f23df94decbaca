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

// The disk that holds the target, as the run found it when it looked at the
// host once more before telling its ending: another process changed it
// during the run, and what it holds now is not what the copy left.
struct DiskChange {
  // "the disk image /home/you/c.img", "the directory /home/you/hd", the name
  // as the host spells it (made printable where it is told)
  std::string disk;
  std::string what;  // "is no longer there", "is another file now", "was cut short"
};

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
  // The directory the program made, if it made one: there even when
  // nothing was copied into it, so that the next run finds it and asks
  // whether to install into it.
  std::optional<InstalledPlace> made;
  // Each manifest file, in manifest order; empty when the program never ran.
  std::vector<FileOutcome> files;
  // The error box's text, when the box ended the run.
  std::optional<std::string> error;
  // Set when the target's disk was changed by another process; then what
  // the drive says of the files is no account of what the copy left.
  std::optional<DiskChange> diskChange;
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
