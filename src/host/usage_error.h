#pragma once

#include <stdexcept>

namespace host {

// A command line or key script that cannot be used. what() is one line that
// names the offending option or value; main prints it with a hint to --help
// and exits with 64.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace host
