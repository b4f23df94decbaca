#pragma once

#include "host/run_picture.h"

namespace host {

// Refuses a run whose outputs (--screen, --trace, --record, --sound wav:,
// and standard output for "-") would be written over one another, over a
// file the run reads, or into a disk that no output may change. Each output
// is truncated when it is opened and written through a descriptor of its
// own, so two of them on one file (or one new name) leave neither whole; an
// output on a drive's disk image, its device or the file behind a loop
// device destroys the disk, and one on the key script the script. An output
// inside the directory of a write-protected or floppy drive would change the
// disk the program reads: a product file cut to nothing at the start is
// copied as an empty file. Only regular files, block devices and names not
// there yet count as files: a terminal, a pipe or /dev/null takes any number
// of writers, except standard output, which takes one output only. In a
// terminal run no output may go to the terminal itself.
// Throws UsageError naming both, before any output is opened.
void refuseClashingOutputs(const RunPicture& picture, bool scripted);

}  // namespace host
