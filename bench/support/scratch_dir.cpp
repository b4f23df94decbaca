/*
 * Makes a uniquely named directory, hands out emptied subdirectories of it and deletes the whole
 * tree on destruction.
 */
#include "support/scratch_dir.h"

#include <cstdlib>
#include <stdexcept>

namespace bench {

namespace fs = std::filesystem;

ScratchDir::ScratchDir(const std::string& prefix) {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = (fs::path(base && *base ? base : "/tmp") / (prefix + "-XXXXXX")).string();
  // mkdtemp overwrites the X's in place, so pattern holds the real name only after this call.
  if (::mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("cannot make a scratch directory from " + pattern);
  }
  path_ = pattern;
}

ScratchDir::~ScratchDir() {
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

fs::path ScratchDir::fresh(const std::string& name) const {
  const fs::path dir = path_ / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

}  // namespace bench
