#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace test_support {

// A fresh directory under the system's temporary directory ($TMPDIR or
// /tmp), made by mkdtemp so that no two tests or runs share one, and removed
// with everything in it when it goes. A test that cannot have its directory
// fails at once instead of working somewhere else.
class TempDir {
 public:
  explicit TempDir(std::string_view prefix = "fk3-test");
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // A subdirectory, made empty: whatever an earlier use left in it goes.
  std::filesystem::path fresh(const std::string& name) const;

 private:
  std::filesystem::path path_;
};

}  // namespace test_support
