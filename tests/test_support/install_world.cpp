/*
 * Builds the two drive directories: the constructor copies each file the expected manifest names
 * into a/, then makes c/ with nothing in it.
 */
#include "test_support/install_world.h"

#include <chrono>

#include "test_support/expected_manifest.h"

namespace test_support {

namespace fs = std::filesystem;

fs::path sampleDiskPath() {
  return FK3_SAMPLE_DISK;
}

void copySampleDisk(const fs::path& to) {
  fs::create_directories(to);
  const auto longAgo = fs::file_time_type::clock::now() - std::chrono::hours(24 * 400);
  for (const std::string& name : expectedManifest()) {
    fs::copy_file(sampleDiskPath() / name, to / name);
    fs::last_write_time(to / name, longAgo);
  }
}

// temp is declared before a and c, whose initializers read its path.
InstallWorld::InstallWorld(std::string_view prefix)
    : temp(prefix), a(temp.path() / "a"), c(temp.path() / "c") {
  copySampleDisk(a);
  fs::create_directories(c);
}

}  // namespace test_support
