// Terminal cost: the bytes a terminal run sends for its first full screen,
// and for each character typed into the target path field (median over a
// path of 40 characters typed one key at a time, each after the answer to
// the one before has settled).

#include <cstdio>
#include <exception>
#include <fstream>
#include <numeric>
#include <string>
#include <vector>

#include "support/figures.h"
#include "support/first_screen.h"
#include "support/install_command.h"
#include "support/pty_child.h"
#include "test_support/temp_dir.h"

namespace {
using namespace std::chrono;
constexpr const char* kTypedPath = "C:\\FOLIOKEE\\SUITE3\\PROGRAMS\\DATA\\LETTERS";
}  // namespace

int main() try {
  namespace fs = std::filesystem;
  test_support::TempDir scratch("fk3-bench-terminal");
  const fs::path source = scratch.fresh("disk-a");
  std::ofstream(source / "FK.COM") << "disk present";
  const fs::path drive = scratch.fresh("drive-c");
  const auto expected = bench::expectedFirstScreen(scratch.path(), source, drive);

  bench::PtyChild child(bench::installCommand(source, drive, nullptr));
  if (!bench::waitForScreen(child, expected, seconds(5))) {
    throw std::runtime_error("the first screen did not appear within 5 s");
  }
  // Whatever belongs to the first frame but follows its last cell (the
  // cursor's place and shape) still counts as part of it.
  child.readUntilQuiet(milliseconds(100), seconds(1));
  const double firstScreen = static_cast<double>(child.output().size());

  std::vector<double> perKey;
  const std::string path = kTypedPath;
  for (const char c : path) {
    child.type(std::string(1, c));
    perKey.push_back(
        static_cast<double>(child.readUntilQuiet(milliseconds(50), seconds(2)).size()));
  }
  std::printf("typed %zu characters, %.0f bytes in all\n", path.size(),
              std::accumulate(perKey.begin(), perKey.end(), 0.0));
  child.type("\x1b");
  child.wait(seconds(5));
  bench::reportContext("first_screen_bytes", firstScreen, "bytes");
  return bench::reportFigure("bytes_per_typed_character", bench::median(perKey), "bytes", "<=", 32)
             ? 0
             : 1;
} catch (const std::exception& e) {
  std::fprintf(stderr, "terminal cost: %s\n", e.what());
  return 2;
}
