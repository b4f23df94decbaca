#pragma once

#include <string>

namespace host {

// The line --version prints: the program's name, the project version of the
// build and, when it was built from a git checkout, the revision.
std::string versionText();

// The project version alone: "1.4.0".
std::string programVersion();

}  // namespace host
