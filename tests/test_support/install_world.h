#pragma once

#include <filesystem>
#include <string_view>

#include "test_support/temp_dir.h"

// The world a whole installation runs in, as the tests of the whole program
// build it: the demo product disk for drive A: and an empty hard disk for C:.
namespace test_support {

// The demo product disk of the source tree.
std::filesystem::path sampleDiskPath();

// Copies the 36 files of the demo disk into `to` (made when missing), each
// with the same known time in the past: git keeps no times, and a test of
// the times the copies keep needs ones that are not "now".
void copySampleDisk(const std::filesystem::path& to);

// One temporary directory holding a/, a copy of the demo disk, and c/, an
// empty directory, for the --drive options A=a and C=c; a test keeps what
// else it needs in the directory beside them.
struct InstallWorld {
  explicit InstallWorld(std::string_view prefix = "fk3-world");

  TempDir temp;
  std::filesystem::path a;
  std::filesystem::path c;
};

}  // namespace test_support
