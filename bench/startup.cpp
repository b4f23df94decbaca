// Start-up: a scripted run from exec to its first screen, against `true`,
// the least a program started the same way can cost. The run has no keys,
// so it ends at its first key wait, with the first screen complete (exit
// status 65). Forty rounds, the two in turn; the figure is the median of the
// ratios. For context, the same in a terminal: from the fork of a terminal
// run to the moment a terminal emulator fed with its output shows the
// complete first screen, median of 20 runs.

#include <algorithm>
#include <cstdio>
#include <exception>
#include <fstream>
#include <string>
#include <vector>

#include "support/figures.h"
#include "support/first_screen.h"
#include "support/install_command.h"
#include "support/interleaved.h"
#include "support/process.h"
#include "support/pty_child.h"
#include "test_support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono;

constexpr int kRounds = 40;
constexpr int kTerminalRuns = 20;
constexpr int kExitScriptRanOut = 65;

double secondsToTerminalScreen(const fs::path& source, const fs::path& drive,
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
  const std::string noKeys;
  const std::vector<std::string> scripted = bench::installCommand(source, drive, &noKeys);

  const bench::Interleaved runs(
      {
          {"fk3-install",
           [&] { return bench::runChecked(scripted, kExitScriptRanOut).wall.count(); }},
          {"true", [] { return bench::runChecked({"true"}).wall.count(); }},
      },
      kRounds, 2, 1000, " ms");

  const std::vector<std::string> expected =
      bench::expectedFirstScreen(scratch.path(), source, drive);
  std::vector<double> terminal;
  for (int run = 0; run < kTerminalRuns; ++run)
    terminal.push_back(secondsToTerminalScreen(source, drive, expected));

  bench::reportContext("scripted_first_screen_ms", runs.median("fk3-install") * 1000, "ms");
  bench::reportContext("true_ms", runs.median("true") * 1000, "ms");
  bench::reportContext("terminal_first_screen_ms", bench::median(terminal) * 1000, "ms");
  return bench::reportFigure("first_screen_vs_true", runs.medianRatio("fk3-install", "true"), "x",
                             "<=", 2)
             ? 0
             : 1;
} catch (const std::exception& e) {
  std::fprintf(stderr, "start-up: %s\n", e.what());
  return 2;
}
