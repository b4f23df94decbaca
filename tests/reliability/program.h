#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace reliability {

// The built fk3-install.
std::filesystem::path programPath();

struct ProgramRun {
  int status = -1;  // the exit status, or 128 + N when signal N killed it
  std::string err;
  std::vector<std::string> screen;  // the last screen's 25 rows, when asked for
  // What is wrong with the run's --report (test_support/report_check.h),
  // empty when nothing is.
  std::string reportFault;
};

// Runs the program with these arguments and --report, standard input from
// /dev/null, and checks the report against the run's status and its target
// on the host; with `screenFile`, adds --screen for it and reads the rows
// back.
ProgramRun runProgram(std::vector<std::string> arguments,
                      const std::filesystem::path& screenFile = {});

// Row r (1-based) of a text screen dump, trailing blanks cut.
std::string screenRow(const std::vector<std::string>& screen, int row);

}  // namespace reliability
