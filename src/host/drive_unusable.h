#pragma once

#include <stdexcept>

namespace host {

// A drive's host directory cannot be used (missing, not a directory, not
// readable). what() is one line; main exits with 66.
class DriveUnusable : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace host
