#pragma once

#include <filesystem>
#include <string>

namespace bench {

// A fresh directory under $TMPDIR (or /tmp), removed with everything in it.
// Source and target of a run live side by side inside it, so both are on
// one file system, as the throughput comparison needs.
class ScratchDir {
 public:
  explicit ScratchDir(const std::string& prefix);
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // A subdirectory, made empty: whatever an earlier run left in it goes.
  std::filesystem::path fresh(const std::string& name) const;

 private:
  std::filesystem::path path_;
};

}  // namespace bench
