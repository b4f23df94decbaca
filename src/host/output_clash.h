#pragma once

#include "host/options.h"

namespace host {

// Refuses a run whose outputs (--screen, --trace, --record, --sound wav:,
// and standard output for "-") would be written over one another or over a
// file the run reads: a drive's disk image or device, or the key script.
// Each output is truncated when it is opened and written through a
// descriptor of its own, so two of them on one file leave neither whole,
// and an output on a disk image destroys the disk. Only regular files and
// block devices count: a terminal, a pipe or /dev/null takes any number of
// writers. In a terminal run no output may go to the terminal itself.
// Throws UsageError naming the two, before any output is opened.
void refuseClashingOutputs(const Options& options);

}  // namespace host
