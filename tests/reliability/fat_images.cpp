#include "fat_images.h"

#include <cstdlib>

namespace reliability {
namespace fs = std::filesystem;

namespace {

// The tools run in UTC so that the files' times do not depend on the zone
// the tests run in, and without mtools' check of the volume's geometry.
bool shell(const std::string& command) {
  return std::system(("TZ=UTC MTOOLS_SKIP_CHECK=1 " + command + " >/dev/null 2>&1").c_str()) == 0;
}

std::string quoted(const fs::path& path) {
  std::string text = "'";
  for (const char c : path.string()) text += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return text + "'";
}

}  // namespace

bool fatToolsPresent() {
  static const bool present =
      shell("command -v mkfs.fat && command -v mcopy && command -v mmd && command -v fsck.fat");
  return present;
}

bool makeImage(const fs::path& image, int kilobytes, int fatBits) {
  return shell("mkfs.fat -F " + std::to_string(fatBits) + " -C " + quoted(image) + " " +
               std::to_string(kilobytes));
}

bool copyIntoImage(const fs::path& image, const fs::path& directory, const std::string& into) {
  if (!into.empty() && !shell("mmd -i " + quoted(image) + " ::/" + into)) return false;
  if (fs::is_empty(directory)) return true;
  return shell("mcopy -m -i " + quoted(image) + " " + quoted(directory) + "/* ::/" + into);
}

bool unpackImage(const fs::path& image, const fs::path& directory) {
  fs::create_directories(directory);
  return shell("mcopy -s -m -n -i " + quoted(image) + " ::/ " + quoted(directory));
}

bool imageIsClean(const fs::path& image) {
  return shell("fsck.fat -n " + quoted(image));
}

}  // namespace reliability
