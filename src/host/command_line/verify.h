#pragma once

#include "host/options.h"

namespace host::command_line {

// --verify DOSPATH: compares the installation in DOSPATH with the product
// disk in A:, on the drives the options give, without running the installer
// and without writing to any drive. Prints one line per file that differs
// or is missing and gives the exit status: 0 when every file is the same, 1
// when any is not (as cmp and diff do), 66 when a drive cannot be used, 74
// when an output is lost. The report, if asked for, says the same per file.
int verify(const Options& options);

}  // namespace host::command_line
