#include "test_support/tmux.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <thread>

extern char** environ;

namespace test_support {

// The status is the exit code, or -1 when the program could not be started or was ended by a
// signal.
std::string runCommand(const std::vector<std::string>& arguments, int* status, Output output) {
  int pipeFds[2];
  // Close-on-exec, so only the copy made standard output reaches the child.
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (output == Output::Captured) {
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
  } else {
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  }
  // A tmux server started by this command would keep a descriptor it
  // inherited open for its whole life; standard error goes nowhere.
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv;
  // The pointers are borrowed from the arguments, which therefore must stay unchanged until the
  // spawn; the list has to end with a null pointer.
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeFds[1]);
  // End of file comes only when every write end is closed, hence the parent's own close above.
  // Reading before waitpid matters as well: a child with more output than the pipe holds would
  // block while the parent waited for it.
  std::string out;
  if (spawned == 0) {
    char buffer[4096];
    ssize_t got = 0;
    while ((got = ::read(pipeFds[0], buffer, sizeof buffer)) > 0) out.append(buffer, got);
  }
  ::close(pipeFds[0]);
  int waited = -1;
  if (spawned == 0) ::waitpid(pid, &waited, 0);
  if (status) *status = spawned == 0 && WIFEXITED(waited) ? WEXITSTATUS(waited) : -1;
  return out;
}

Tmux::Tmux(const std::string& name, int columns, int rows, const std::filesystem::path& script,
           const std::string& shell)
    : socket_(name) {
  int status = 0;
  // The ";" arguments chain several tmux commands in one call, so the options are set before the
  // session opens its window. The last argument is a single shell command line, so the script's
  // path must hold no blanks.
  runCommand({"tmux",
              "-L",
              socket_,
              "-f",
              "/dev/null",
              "start-server",
              ";",
              "set",
              "-s",
              "escape-time",
              "0",
              ";",
              "set",
              "-g",
              "default-terminal",
              "tmux-256color",
              ";",
              "new-session",
              "-d",
              "-x",
              std::to_string(columns),
              "-y",
              std::to_string(rows),
              shell + " " + script.string()},
             &status, Output::Discarded);
  if (status != 0) throw std::runtime_error("tmux did not start");
  socketPath_ = runCommand({"tmux", "-L", socket_, "display-message", "-p", "#{socket_path}"});
  while (!socketPath_.empty() && socketPath_.back() == '\n') socketPath_.pop_back();
}

Tmux::~Tmux() {
  // Running out of descriptors or memory here must not end the whole test
  // program from a destructor; a server that lives on is only a leftover.
  try {
    runCommand({"tmux", "-L", socket_, "kill-server"});
  } catch (const std::exception&) {
  }
  // The server leaves its socket behind when it is killed; one a test run
  // would add a file to the tmux directory for good.
  if (!socketPath_.empty()) ::unlink(socketPath_.c_str());
}

std::string Tmux::command(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), {"tmux", "-L", socket_});
  return runCommand(arguments);
}

void Tmux::sendKeys(std::vector<std::string> keys) {
  // Target 0 is the server's one window. tmux takes each argument as a key name such as "Enter" if
  // it knows it, and otherwise types its characters.
  keys.insert(keys.begin(), {"send-keys", "-t", "0"});
  command(keys);
}

std::string Tmux::paneFormat(const std::string& format) {
  std::string value = command({"display-message", "-p", "-t", "0", format});
  while (!value.empty() && value.back() == '\n') value.pop_back();
  return value;
}

void Tmux::resize(int columns, int rows) {
  command({"resize-window", "-t", "0", "-x", std::to_string(columns), "-y", std::to_string(rows)});
}

std::string Tmux::capture(bool escapes, bool history) {
  std::vector<std::string> arguments = {"capture-pane", "-p", "-t", "0"};
  if (escapes) arguments.push_back("-e");
  // "-S -" starts the capture at the beginning of the history instead of the top visible row.
  if (history) arguments.insert(arguments.end(), {"-S", "-"});
  return command(arguments);
}

bool Tmux::waitFor(const std::function<bool(const std::string&)>& holds,
                   std::chrono::seconds deadline) {
  const auto end = std::chrono::steady_clock::now() + deadline;
  while (true) {
    // The pane is looked at before the clock, so even a zero deadline gets one check, and text
    // that came during the last sleep still counts.
    if (holds(capture())) return true;
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds{50});
  }
}

bool Tmux::waitForText(const std::string& text, std::chrono::seconds deadline) {
  // A plain substring search: text that the pane breaks over two rows is not found.
  return waitFor([&](const std::string& screen) { return screen.find(text) != std::string::npos; },
                 deadline);
}

}  // namespace test_support
