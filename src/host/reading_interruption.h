#pragma once

#include <functional>

namespace host {

// The signal that asks a long reading of a disk (a verification's
// comparison, the report's digests) to stop, or 0; asked before each block,
// so that a signal ends the run within a block's time however large the
// disk.
using Interruption = std::function<int()>;

// The process's signals as such a reading gives way to them, once the
// terminal has been given back or where there is none: the first signal
// that asked the process to end (host::signals::watch). A request to stop
// (Ctrl+Z) that is waiting stops the process first, as it would any other
// program, and the reading goes on when it is continued.
int processInterruption();

}  // namespace host
