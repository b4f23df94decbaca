#include "test_support/host_files.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "test_support/expected_manifest.h"
#include "test_support/install_world.h"
#include "test_support/temp_dir.h"

namespace test_support {
namespace {

namespace fs = std::filesystem;

// Bytes go through unchanged, a NUL and a lone CR among them; a file that is
// not there is an error that names it, unless the test says it may be absent.
TEST(HostFiles, ReadWhatWasWrittenAndNameAFileThatIsNotThere) {
  const TempDir temp;
  const std::string bytes("a\0b\r\nc\xFF", 7);
  writeFile(temp.path() / "bytes", bytes);
  EXPECT_EQ(readFile(temp.path() / "bytes"), bytes);
  EXPECT_EQ(readFileIfAny(temp.path() / "bytes"), bytes);

  const fs::path missing = temp.path() / "missing";
  try {
    readFile(missing);
    ADD_FAILURE() << "a missing file was read";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find(missing.string()), std::string::npos) << e.what();
  }
  EXPECT_EQ(readFileIfAny(missing), "");
  EXPECT_THROW(writeFile(missing / "below", "x"), std::runtime_error);
}

TEST(InstallWorld, HoldsTheDemoDiskWithOneOldTimeAndAnEmptyHardDisk) {
  const InstallWorld world;
  std::size_t files = 0;
  for (const auto& entry : fs::directory_iterator(world.a)) {
    ++files;
    const std::string name = entry.path().filename().string();
    EXPECT_EQ(readFile(entry.path()), readFile(sampleDiskPath() / name)) << name;
    EXPECT_LT(entry.last_write_time(), fs::file_time_type::clock::now() - std::chrono::hours(24))
        << name;
  }
  EXPECT_EQ(files, expectedManifest().size());
  EXPECT_TRUE(fs::is_empty(world.c));
}

}  // namespace
}  // namespace test_support
