// Start-up: from the fork of a terminal run to the moment the terminal
// shows the complete first screen, median of 20 runs. "Complete" is judged
// in a terminal emulator against the screen the same program leaves when a
// scripted run stops at its first key wait.

#include <algorithm>
#include <cstdio>
#include <exception>
#include <fstream>
#include <string>
#include <vector>

#include "support/figures.h"
#include "support/first_screen.h"
#include "support/install_command.h"
#include "support/pty_child.h"
#include "test_support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono;

constexpr int kRuns = 20;

double secondsToFirstScreen(const fs::path& source, const fs::path& drive,
                            const std::vector<std::string>& expected) {
  bench::PtyChild child(bench::installCommand(source, drive, nullptr));
  const bool shown = bench::waitForScreen(child, expected, seconds(5));
  const auto at = bench::PtyChild::Clock::now();
  if (!shown) throw std::runtime_error("the first screen did not appear within 5 s");
  child.type("\x1b");
  child.wait(seconds(5));
  return duration<double>(at - child.started()).count();
}

}  // namespace

int main() try {
  test_support::TempDir scratch("fk3-bench-startup");
  const fs::path source = scratch.fresh("disk-a");
  std::ofstream(source / "FK.COM") << "disk present";
  const fs::path drive = scratch.fresh("drive-c");
  const std::vector<std::string> expected =
      bench::expectedFirstScreen(scratch.path(), source, drive);

  std::vector<double> times;
  for (int run = 0; run < kRuns; ++run)
    times.push_back(secondsToFirstScreen(source, drive, expected));
  std::printf("fastest %.1f ms, slowest %.1f ms\n",
              *std::min_element(times.begin(), times.end()) * 1000,
              *std::max_element(times.begin(), times.end()) * 1000);
  return bench::reportFigure("startup_to_first_screen", bench::median(times) * 1000, "ms", "<=", 30)
             ? 0
             : 1;
} catch (const std::exception& e) {
  std::fprintf(stderr, "start-up: %s\n", e.what());
  return 2;
}
