#include "test_support/temp_dir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>

namespace test_support {
namespace {

namespace fs = std::filesystem;

// A test that cannot have its directory must fail there, not go on with an
// empty or made-up path.
TEST(TempDir, ReportsADirectoryItCannotMake) {
  const char* saved = std::getenv("TMPDIR");
  const std::optional<std::string> before =
      saved ? std::optional<std::string>(saved) : std::nullopt;
  ::setenv("TMPDIR", "/nonexistent/fk3-no-such-directory", 1);
  EXPECT_THROW(TempDir{}, std::system_error);
  if (before) {
    ::setenv("TMPDIR", before->c_str(), 1);
  } else {
    ::unsetenv("TMPDIR");
  }
}

// Read-only entries inside go with the rest; a link inside leaves what it
// points to as it was, even a read-only file outside.
TEST(TempDir, RemovesReadOnlyEntriesAndLeavesLinkTargetsAlone) {
  TempDir outside("fk3-outside");
  const fs::path target = outside.path() / "kept";
  std::ofstream(target) << "kept";
  ::chmod(target.c_str(), 0444);

  fs::path inside;
  {
    TempDir temp("fk3-inside");
    inside = temp.path();
    fs::create_directories(inside / "locked" / "deeper");
    std::ofstream(inside / "locked" / "deeper" / "file") << "x";
    fs::create_symlink(target, inside / "locked" / "link");
    ::chmod((inside / "locked" / "deeper").c_str(), 0500);
    ::chmod((inside / "locked").c_str(), 0500);
  }
  EXPECT_FALSE(fs::exists(inside));
  struct stat info {};
  ASSERT_EQ(::stat(target.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0444u);
}

}  // namespace
}  // namespace test_support
