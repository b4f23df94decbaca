// Idle cost: the CPU time a terminal run uses over 5 s while it waits, once
// at the target path field (a key read) and once at "Press a key to
// continue..." (a loop of key polls), reached by a directory that cannot be
// made: C:\A\B while C:\A is missing.

#include <cstdio>
#include <exception>
#include <fstream>
#include <string>

#include "support/figures.h"
#include "support/first_screen.h"
#include "support/install_command.h"
#include "support/pty_child.h"
#include "test_support/temp_dir.h"

namespace {

using namespace std::chrono;
constexpr auto kIdle = seconds(5);

// Percent of one core used over the idle span.
double idlePercent(bench::PtyChild& child) {
  const nanoseconds before = child.cpuTime();
  const auto start = steady_clock::now();
  // Read what it sends meanwhile, as a terminal would, rather than let the
  // terminal's buffer fill and stop it.
  child.readUntilQuiet(kIdle, kIdle);
  const nanoseconds used = child.cpuTime() - before;
  const auto span = steady_clock::now() - start;
  return 100.0 * duration<double>(used).count() / duration<double>(span).count();
}

}  // namespace

int main() try {
  namespace fs = std::filesystem;
  test_support::TempDir scratch("fk3-bench-idle");
  const fs::path source = scratch.fresh("disk-a");
  std::ofstream(source / "FK.COM") << "disk present";
  const fs::path drive = scratch.fresh("drive-c");
  const auto expected = bench::expectedFirstScreen(scratch.path(), source, drive);

  bench::PtyChild child(bench::installCommand(source, drive, nullptr));
  if (!bench::waitForScreen(child, expected, seconds(5))) {
    throw std::runtime_error("the first screen did not appear within 5 s");
  }
  child.readUntilQuiet(milliseconds(200), seconds(1));
  const double atField = idlePercent(child);

  // The field holds C:\FK3; six typed characters replace it.
  child.type("C:\\A\\B\r");
  const bool prompted = child.readUntil(
      [](const std::string& out) { return out.find("Press a key to continue...") != out.npos; },
      seconds(5));
  if (!prompted) throw std::runtime_error("\"Press a key to continue...\" did not appear");
  child.readUntilQuiet(milliseconds(200), seconds(1));
  const double atPoll = idlePercent(child);

  child.type("x");
  child.readUntilQuiet(milliseconds(100), seconds(1));
  child.type("\x1b");
  child.wait(seconds(5));
  const bool fieldMet = bench::reportFigure("idle_cpu_at_path_field", atField, "%", "<", 1);
  const bool pollMet = bench::reportFigure("idle_cpu_at_key_poll", atPoll, "%", "<", 1);
  return fieldMet && pollMet ? 0 : 1;
} catch (const std::exception& e) {
  std::fprintf(stderr, "idle cost: %s\n", e.what());
  return 2;
}
