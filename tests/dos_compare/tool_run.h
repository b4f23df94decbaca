#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

// The outside programs the comparison uses (nasm, DOSBox, dosfstools,
// mtools, cp), run without a shell: the arguments reach the program as
// given, whatever a path holds.
namespace dos_compare {

struct ToolResult {
  bool ran = false;       // the program was found and started
  bool timedOut = false;  // ended by the time limit
  int status = -1;        // exit status when it ended by itself
  std::string output;     // standard output and error together

  bool ok() const { return ran && !timedOut && status == 0; }
};

struct ToolCall {
  std::vector<std::string> argv;
  // NAME=VALUE settings added to this process's environment.
  std::vector<std::string> environment;
  std::filesystem::path directory;  // where it runs; this process's own when empty
  std::chrono::seconds timeLimit{60};
};

ToolResult runTool(const ToolCall& call);
// A program with these arguments, in this process's directory and
// environment, with the default time limit.
ToolResult runTool(std::vector<std::string> argv, std::vector<std::string> environment = {});

// Whether a program of this name is on PATH.
bool onPath(const std::string& program);

}  // namespace dos_compare
