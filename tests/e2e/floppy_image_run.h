#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "harness.h"

// What the tests of installations on FAT images share: the image tools
// (dosfstools and mtools) and the demo disk on a floppy image.
namespace e2e {

// Runs a command line of the image tools in the shell, in UTC so that the
// files' times do not depend on the zone, without mtools' check of the
// geometry and with the output dropped; its exit status.
int shell(const std::string& command);

// A path as one word of a shell command line.
std::string quoted(const std::filesystem::path& path);

// The demo disk on a 720K floppy image, `floppy`, in a temporary directory;
// a test without the tools is skipped.
class FloppyImageRun : public ::testing::Test {
 protected:
  void SetUp() override;

  // One file of the FK3 directory that an installation left in an image.
  std::string copiedFile(const std::filesystem::path& image, const std::string& name);

  TempDir temp;
  std::filesystem::path floppy;
};

}  // namespace e2e
