#pragma once

#include <string>
#include <vector>

#include "host/ending.h"
#include "host/printable.h"

namespace host {

// A run's ending told in a line or two for the person who ran it, below the
// last screen in a terminal or on standard error: where the files went
// after an installation; after a failed copy, the file and the error and
// what the target holds now; after Esc, where the run was left and what had
// been copied; after a signal, that the run was interrupted, where, and
// what the target holds. After Esc or a signal, also a directory the run
// made and left empty. Nothing for the other endings, whose complaint
// says it all.
//
// A directory left empty is told for the next run as the front end starts
// it: the command line's drives are there for it as this run left them; the
// page's start again as they were before the run (its C: in memory empty,
// a disk image as it was picked).
//
// Host names (directories, disk images, the run's outputs) are printable in
// the charset they will be read in; DOS names and the program's words stay
// UTF-8, for the front end to show as it shows the screen.
enum class NextRun { FindsTheDrivesAsLeft, StartsTheDrivesAfresh };
std::vector<std::string> endingLines(const Ending& ending,
                                     NextRun nextRun = NextRun::FindsTheDrivesAsLeft,
                                     Charset hostNames = Charset::Utf8);

}  // namespace host
