#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "support/pty_child.h"

namespace bench {

// The screen of the program's first key wait, row by row as a screen dump
// writes it: a scripted run with no keys stops there and dumps it.
std::vector<std::string> expectedFirstScreen(const std::filesystem::path& scratch,
                                             const std::filesystem::path& source,
                                             const std::filesystem::path& drive);

// Reads the child's output until a terminal fed with it shows `expected`.
bool waitForScreen(PtyChild& child, const std::vector<std::string>& expected,
                   std::chrono::milliseconds limit);

}  // namespace bench
