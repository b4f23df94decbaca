/*
 * Starts the built program as a child process and gathers its exit status, output, screen and
 * trace into an Outcome. runProgram adds the options for the dump files and leaves the run to
 * runProgramAsGiven, which returns once the child has ended; only then are the dumps read. The
 * file names in `scratch` are fixed, so runs that share a directory must follow one another.
 */
#include "harness.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

#include <nlohmann/json.hpp>

extern char** environ;

namespace e2e {
namespace fs = std::filesystem;

fs::path programPath() {
  return FK3_INSTALL_BINARY;
}

namespace {

Screen readScreen(const fs::path& file) {
  Screen screen;
  // No dump, or an empty one, gives a Screen without rows; row() then throws instead of returning
  // blank text.
  if (!fs::exists(file) || fs::file_size(file) == 0) return screen;
  // at() and get() throw on a missing key or a value of another type, so a
  // malformed dump fails the test that reads it.
  const nlohmann::json json = nlohmann::json::parse(readFile(file));
  screen.rows = json.at("rows").get<std::vector<std::string>>();
  screen.attributes = json.at("attributes").get<std::vector<std::vector<int>>>();
  const nlohmann::json& cursor = json.at("cursor");
  screen.cursorRow = cursor.at("row").get<int>();
  screen.cursorColumn = cursor.at("column").get<int>();
  screen.cursorVisible = cursor.at("visible").get<bool>();
  return screen;
}

}  // namespace

std::string Screen::row(int r) const {
  // Rows count from 1, so r = 1 reads rows[0]; at() throws for row 0 as well as for one past the
  // end.
  std::string text = rows.at(r - 1);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

std::string Screen::text(int r, int c, int count) const {
  // Columns are counted in glyphs, not bytes, because one glyph can take several bytes in UTF-8. A
  // range that runs past the row's end is cut short.
  const auto cells = test_support::glyphsOf(rows.at(r - 1));
  std::string out;
  for (int i = c - 1; i < c - 1 + count && i < static_cast<int>(cells.size()); ++i) out += cells[i];
  return out;
}

int countOf(const std::string& text, const std::string& part) {
  int count = 0;
  // The search resumes one byte after each match, so overlapping matches count: "aa" is found
  // twice in "aaa".
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

Outcome runProgram(const std::vector<std::string>& arguments, const fs::path& scratch,
                   const std::map<std::string, std::string>& env) {
  const fs::path screenFile = scratch / "screen.json";
  const fs::path traceFile = scratch / "trace.log";
  // Without this, a run that writes no screen would be judged by the one an earlier run left here.
  fs::remove(screenFile);
  std::vector<std::string> all = arguments;
  // A test that names its own screen file reads that one itself.
  const bool ownScreen =
      std::find(arguments.begin(), arguments.end(), "--screen") != arguments.end();
  if (!ownScreen)
    all.insert(all.end(), {"--screen", screenFile.string(), "--screen-format", "json"});
  all.insert(all.end(), {"--trace", traceFile.string()});
  Outcome outcome = runProgramAsGiven(all, scratch, env);
  outcome.screen = readScreen(screenFile);
  // A run refused at its command line has no trace.
  outcome.trace = test_support::readFileIfAny(traceFile);
  return outcome;
}

Outcome runProgramAsGiven(const std::vector<std::string>& arguments, const fs::path& scratch,
                          const std::map<std::string, std::string>& env,
                          const fs::path& standardOutput) {
  const fs::path outFile = standardOutput.empty() ? scratch / "stdout.txt" : standardOutput;
  const fs::path errFile = scratch / "stderr.txt";

  std::vector<std::string> argv = {programPath().string()};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  // These pointers lead into the strings of argv, which must stay unchanged until the spawn. The
  // null pointer marks the end of the list.
  std::vector<char*> args;
  for (auto& a : argv) args.push_back(a.data());
  args.push_back(nullptr);

  std::map<std::string, std::string> environment;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    const auto equals = entry.find('=');
    // An entry without '=' becomes a key with an empty value, since substr(0, npos) takes the
    // whole entry.
    environment[entry.substr(0, equals)] =
        equals == std::string::npos ? "" : entry.substr(equals + 1);
  }
  // Going through a map lets `env` replace an inherited variable instead of adding a second entry
  // with the same name.
  for (const auto& [key, value] : env) environment[key] = value;
  std::vector<std::string> envText;
  for (const auto& [key, value] : environment) envText.push_back(key + "=" + value);
  std::vector<char*> envp;
  for (auto& e : envText) envp.push_back(e.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  pid_t pid = 0;
  // posix_spawn takes the path as it is, without a search of PATH, and returns its error number
  // instead of setting errno.
  const int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) throw std::runtime_error("cannot start " + argv[0]);
  int status = 0;
  waitpid(pid, &status, 0);

  Outcome outcome;
  // A child killed by a signal reports 128 plus its number, as shells do: SIGSEGV (11) gives 139.
  outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  // A caller's own output target is not read back, and `out` stays empty; reading /dev/full would
  // yield zero bytes without end.
  if (standardOutput.empty()) outcome.out = readFile(outFile);
  outcome.err = readFile(errFile);
  return outcome;
}

}  // namespace e2e
