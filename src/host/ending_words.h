#pragma once

#include <string>
#include <vector>

#include "host/ending.h"

namespace host {

// A run's ending told in a line or two for the person who ran it, below the
// last screen in a terminal or on standard error: where the files went
// after an installation; after a failed copy, the file and the error and
// what the target holds now; after Esc, where the run was left and what had
// been copied; after a signal, that the run was interrupted, where, and
// what the target holds. Nothing for the other endings, whose complaint
// says it all.
std::vector<std::string> endingLines(const Ending& ending);

}  // namespace host
