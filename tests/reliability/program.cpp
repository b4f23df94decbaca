/*
 * Runs the built installer as a child process and gathers what it leaves behind: exit status,
 * standard error, report check and screen rows. Standard error and the report pass through
 * temporary files that are removed once read; the screen file is the caller's and stays.
 */
#include "program.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sstream>
#include <stdexcept>

#include "sandbox.h"
#include "test_support/report_check.h"

extern char** environ;

namespace reliability {
namespace fs = std::filesystem;

fs::path programPath() {
  return FK3_INSTALL_BINARY;
}

ProgramRun runProgram(std::vector<std::string> arguments, const fs::path& screenFile) {
  if (!screenFile.empty()) arguments.insert(arguments.end(), {"--screen", screenFile.string()});
  // The process id keeps test processes running side by side apart; runs within one process share
  // these names and must follow one another.
  const std::string own = std::to_string(::getpid());
  const fs::path errFile = fs::temp_directory_path() / ("fk3-rel-err-" + own + ".txt");
  const fs::path report = fs::temp_directory_path() / ("fk3-rel-report-" + own + ".json");
  arguments.insert(arguments.end(), {"--report", report.string()});
  std::vector<char*> argv;
  const std::string program = programPath().string();
  argv.push_back(const_cast<char*>(program.c_str()));
  // argv points into these strings, so arguments must not change from here until the spawn.
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) throw std::runtime_error("cannot start " + program);
  int waited = 0;
  ::waitpid(pid, &waited, 0);

  ProgramRun run;
  // A death by signal follows the shell's convention: SIGKILL, 9, gives 137.
  run.status = WIFEXITED(waited) ? WEXITSTATUS(waited) : 128 + WTERMSIG(waited);
  run.err = readFile(errFile);
  fs::remove(errFile);
  run.reportFault = test_support::checkReport(report, run.status);
  fs::remove(report);
  // The screen stays empty when the program ended without writing the file.
  if (!screenFile.empty() && fs::exists(screenFile)) {
    std::istringstream rows(readFile(screenFile));
    for (std::string row; std::getline(rows, row);) run.screen.push_back(row);
  }
  return run;
}

std::string screenRow(const std::vector<std::string>& screen, int row) {
  // Rows count from 1, and a row outside the screen reads as blank.
  if (row < 1 || row > static_cast<int>(screen.size())) return "";
  std::string text = screen[row - 1];
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

}  // namespace reliability
