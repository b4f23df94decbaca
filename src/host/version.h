#pragma once

#include <string>

namespace host {

// The line --version prints: the program's name, the project version of the
// build and, when it was built from a git checkout, the revision.
std::string versionText();

}  // namespace host
