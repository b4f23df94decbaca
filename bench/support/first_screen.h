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

// Whether a terminal fed with `output` shows `expected`.
bool showsScreen(const std::string& output, const std::vector<std::string>& expected);

// Reads the child's output until a terminal fed with it shows `expected`.
bool waitForScreen(PtyChild& child, const std::vector<std::string>& expected,
                   std::chrono::milliseconds limit);

// Reads the child's output until a terminal fed with all of it shows `text`
// on one of its rows, and `without` (when not empty) on none.
bool waitForText(PtyChild& child, const std::string& text, const std::string& without,
                 std::chrono::milliseconds limit);

}  // namespace bench
