#pragma once

#include <string>
#include <vector>

namespace test_support {

// The 36 file names the installer copies, in the order it copies them,
// written out here rather than taken from the program so that a change to
// its list shows up as a failing test.
const std::vector<std::string>& expectedManifest();

}  // namespace test_support
