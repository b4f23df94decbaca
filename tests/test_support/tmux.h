#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace test_support {

// A private tmux server with one window, no user configuration and no Esc
// delay of its own, driven as a person would: keys in, screen contents out.
class Tmux {
 public:
  // The window runs the script with this shell.
  Tmux(const std::string& name, int columns, int rows, const std::filesystem::path& script,
       const std::string& shell = "sh");
  Tmux(const Tmux&) = delete;
  Tmux& operator=(const Tmux&) = delete;
  ~Tmux();

  // Output of a tmux command (the server's name is added).
  std::string command(std::vector<std::string> arguments);

  void sendKeys(std::vector<std::string> keys);
  // A tmux format of the pane, such as "#{alternate_on}" or "#{pane_tty}".
  std::string paneFormat(const std::string& format);
  void resize(int columns, int rows);
  // The pane's text; with escapes, its colours as SGR sequences; with
  // history, the lines scrolled off the top as well.
  std::string capture(bool escapes = false, bool history = false);

  // Polls the pane until the predicate holds for its text or the deadline
  // passes; returns whether it held. No fixed sleeps.
  bool waitFor(const std::function<bool(const std::string&)>& holds,
               std::chrono::seconds deadline = std::chrono::seconds{20});
  bool waitForText(const std::string& text,
                   std::chrono::seconds deadline = std::chrono::seconds{20});

 private:
  std::string socket_;
  std::string socketPath_;  // the server's socket file, removed with it
};

enum class Output { Captured, Discarded };

// Runs a program with these arguments (no shell) and returns its standard
// output. Discard the output of a command that leaves a daemon behind, which
// would otherwise hold the pipe open.
std::string runCommand(const std::vector<std::string>& arguments, int* status = nullptr,
                       Output output = Output::Captured);

}  // namespace test_support
