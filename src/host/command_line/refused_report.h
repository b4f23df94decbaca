#pragma once

#include <chrono>

#include "host/drive_setup.h"
#include "host/options.h"

namespace host::command_line {

// A run refused because a drive cannot be used (or the host leaves it too
// few descriptors to use them) still leaves its report, exit status 66,
// with what is known of the drives: the installer's runs and the
// verifications alike. It is never put over a file the run would read: with
// the drives planned, the report is checked against them as at any start;
// without, against every path the options name. `scripted` is whether the
// run draws on no terminal, as the output clash check takes it. The refusal
// itself is the caller's to tell; a report that cannot be written is told
// here and changes nothing.
void reportRefusedDrives(const Options& options, const DrivePlan* plan,
                         std::chrono::system_clock::time_point started, bool scripted);

}  // namespace host::command_line
