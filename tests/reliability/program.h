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
};

// Runs the program with these arguments, standard input from /dev/null; with
// `screenFile`, adds --screen for it and reads the rows back.
ProgramRun runProgram(std::vector<std::string> arguments,
                      const std::filesystem::path& screenFile = {});

// Row r (1-based) of a text screen dump, trailing blanks cut.
std::string screenRow(const std::vector<std::string>& screen, int row);

}  // namespace reliability
