#pragma once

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

// The arguments as a shell line, for replaying a failure by hand.
std::string shellLine(const std::vector<std::string>& arguments);

}  // namespace reliability
