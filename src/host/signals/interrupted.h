#pragma once

namespace host::signals {

// Thrown into the program when a signal (SIGTERM, SIGINT, SIGQUIT and every
// other one whose default is to end the process) asked it to end.
// The run lets the kernel remove a file half written, restores the terminal
// and exits with 128 + signal.
struct Interrupted {
  // The exit status of an ending by signal N is this + N, as a shell's.
  static constexpr int kStatusBase = 128;

  int signal = 0;

  int exitStatus() const { return kStatusBase + signal; }
};

}  // namespace host::signals
