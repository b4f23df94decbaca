#pragma once

#include <stdexcept>

namespace host::sound {

// No sound device could be opened, or the sound system is not installed;
// says why.
class AudioUnavailable : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace host::sound
