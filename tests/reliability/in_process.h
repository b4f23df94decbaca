#pragma once

#include <functional>
#include <string>
#include <vector>

namespace reliability {

struct InProcessRun {
  int status = -1;
  std::string err;  // what the run wrote to standard error
};

// Runs the whole installer inside this process with these command-line
// arguments, as main would, and gives its exit status; the run's standard
// error is captured instead of shown.
InProcessRun runInProcess(const std::vector<std::string>& arguments);

// The same run with the PC composed here as the command line composes it
// (the drives of its plan, the key script, the adapter, the DOS version),
// without its outputs and its locks, and with drive `letter`'s disk changed
// on the host before the drive's `operation`-th operation (changing_drive.h).
// `changed` tells whether the run got that far.
InProcessRun runWithChangeOnHost(const std::vector<std::string>& arguments, char letter,
                                 unsigned operation, const std::function<void()>& change,
                                 bool& changed);

// The arguments as a shell line, for replaying a failure by hand.
std::string shellLine(const std::vector<std::string>& arguments);

}  // namespace reliability
