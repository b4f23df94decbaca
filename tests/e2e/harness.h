#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "test_support/expected_manifest.h"
#include "test_support/host_files.h"
#include "test_support/install_world.h"
#include "test_support/screen_check.h"
#include "test_support/temp_dir.h"

namespace e2e {

// The built program, as CMake tells it.
std::filesystem::path programPath();
using test_support::sampleDiskPath;

// The last screen as the program wrote it with --screen-format json.
struct Screen {
  std::vector<std::string> rows;  // 25 rows of 80 glyphs, UTF-8
  std::vector<std::vector<int>> attributes;
  int cursorRow = 0;
  int cursorColumn = 0;
  bool cursorVisible = false;

  // Row r (1-based) with its trailing blanks cut.
  std::string row(int r) const;
  // The glyphs of row r from column c (1-based), as many as `count`.
  std::string text(int r, int c, int count) const;
  int attribute(int r, int c) const { return attributes.at(r - 1).at(c - 1); }
  // The whole screen for test_support::expectScreen.
  test_support::ScreenCells cells() const { return {rows, attributes}; }
};

struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
  Screen screen;  // empty rows when no screen was written
  std::string trace;
};

// Runs the program with these arguments, standard input from /dev/null and
// the environment changed by `env`; adds --screen and --trace files in
// `scratch` (--screen only when the arguments do not name a screen file).
Outcome runProgram(const std::vector<std::string>& arguments, const std::filesystem::path& scratch,
                   const std::map<std::string, std::string>& env = {});

// The same with exactly these arguments (no screen or trace of its own), and
// standard output to `standardOutput` when one is given (a device such as
// /dev/full) instead of a file in `scratch`.
Outcome runProgramAsGiven(const std::vector<std::string>& arguments,
                          const std::filesystem::path& scratch,
                          const std::map<std::string, std::string>& env = {},
                          const std::filesystem::path& standardOutput = {});

using test_support::expectedManifest;
using test_support::readFile;
using test_support::TempDir;

int countOf(const std::string& text, const std::string& part);

}  // namespace e2e
