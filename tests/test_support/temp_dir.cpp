#include "test_support/temp_dir.h"

#include <cstdlib>
#include <stdexcept>
#include <system_error>

namespace test_support {

namespace fs = std::filesystem;

TempDir::TempDir(std::string_view prefix) {
  std::string pattern = (fs::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    throw std::system_error(errno, std::generic_category(), "mkdtemp " + pattern);
  }
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  // Tests make entries read-only; without their write and search bits back
  // the removal would stop at them. Links are left alone: their targets may
  // lie outside this directory and are not ours to change.
  for (auto it = fs::recursive_directory_iterator(path_, ignored);
       it != fs::recursive_directory_iterator(); it.increment(ignored)) {
    if (it->is_symlink(ignored)) continue;
    fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
  }
  fs::remove_all(path_, ignored);
}

fs::path TempDir::fresh(const std::string& name) const {
  const fs::path dir = path_ / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

}  // namespace test_support
