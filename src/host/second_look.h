#pragma once

#include "host/ending.h"
#include "host/run_picture.h"

namespace host {

// The run's last look at the host objects it touches, made once the program
// has ended and before its ending is told or reported, since no request may
// follow the last one that could have seen a change (an image taken while
// the completion message waits for its key). It notes on the ending:
// - the file outcomes whose host names reach one of the run's own outputs
//   (a report or screen named inside the target), which hold that output
//   and not a copy of the product's file;
// - a change that another process made to the disk holding the target
//   (its directory or image removed, another in its place, an image cut
//   short), by the same marks the drives watch for during the run.
void lookAgainAtTheHost(Ending& ending, const RunPicture& picture);

}  // namespace host
