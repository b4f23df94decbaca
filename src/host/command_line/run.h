#pragma once

#include "host/options.h"

namespace host::command_line {

// Composes the emulated PC and the program as the options say, runs the
// installer to its end and gives the process's exit status: the program's
// return code, ExitStatus::KeysRanOut when a key script ran out while the
// program waited, 128+N after signal N. Throws UsageError (ExitStatus::Usage)
// and DriveUnusable (ExitStatus::DriveUnusable) before the program starts;
// anything else that escapes is an internal error (ExitStatus::Internal).
int emulate(const Options& options);

}  // namespace host::command_line
