#pragma once

#include <cstddef>

#include "host/options.h"

namespace host {

// The descriptors a run needs free when it starts, for what it opens before
// the program runs (each drive's lock and disk, the outputs, the terminal
// and the sound system) and for the program itself: a file for every DOS
// handle a program may hold, and the directories one request walks
// through on its way to a file.
std::size_t descriptorsNeeded(const Options& options);

// Refuses the run (DriveUnusable, exit 66) when the limit on open files
// (ulimit -n) leaves fewer descriptors free than it needs: the drives would
// then fail as if they were broken, with a message about a full disk or too
// many files where the host only ran short of descriptors.
void requireDescriptors(std::size_t needed);

}  // namespace host
