#pragma once

#include <stdexcept>

namespace host::terminal {

// There is no terminal to run on (no /dev/tty, or one that cannot address the
// cursor). what() is a one-line message for the user; main exits with 64.
class TerminalUnavailable : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace host::terminal
