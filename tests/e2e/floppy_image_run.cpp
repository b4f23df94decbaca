/*
 * Prepares a floppy image and fetches files out of images, all by shell commands. SetUp stops at
 * the first step that fails.
 */
#include "floppy_image_run.h"

#include <cstdlib>

namespace e2e {

namespace fs = std::filesystem;

int shell(const std::string& command) {
  // The braces make the redirection cover a whole && list, not just its last command.
  return std::system(("{ TZ=UTC MTOOLS_SKIP_CHECK=1 " + command + "; } >/dev/null 2>&1").c_str());
}

std::string quoted(const fs::path& path) {
  std::string text = "'";
  // A quote closes the word, adds an escaped quote and reopens it: a'b becomes 'a'\''b'.
  for (const char c : path.string()) text += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return text + "'";
}

void FloppyImageRun::SetUp() {
  if (shell("command -v mkfs.fat && command -v mcopy && command -v fsck.fat") != 0) {
    GTEST_SKIP() << "dosfstools and mtools are not installed";
  }
  floppy = temp.path() / "A.IMG";
  ASSERT_EQ(shell("mkfs.fat -C " + quoted(floppy) + " 720"), 0);
  ASSERT_EQ(shell("mcopy -m -i " + quoted(floppy) + " " + quoted(sampleDiskPath()) + "/* ::/"), 0);
}

std::string FloppyImageRun::copiedFile(const fs::path& image, const std::string& name) {
  const fs::path out = temp.path() / ("out-" + name);
  // A copy left by an earlier call must not pass for this one if mcopy fails.
  fs::remove(out);
  EXPECT_EQ(shell("mcopy -n -i " + quoted(image) + " ::/FK3/" + name + " " + quoted(out)), 0);
  return test_support::readFileIfAny(out);
}

}  // namespace e2e
