#pragma once

#include <sys/resource.h>

#include <chrono>
#include <string>
#include <vector>

namespace bench {

struct ProcessResult {
  int exitCode = -1;  // the exit status, or 128 + N after signal N
  std::chrono::duration<double> wall{};
  struct rusage usage {};
};

// Runs a program to its end with its output thrown away, timing it from
// just before the spawn to the moment it is reaped. The usage is the
// child's own (wait4), so its peak resident set size is exact.
ProcessResult runProcess(const std::vector<std::string>& argv);

// The same, throwing when the program does not end with `expected`.
ProcessResult runChecked(const std::vector<std::string>& argv, int expected = 0);

}  // namespace bench
