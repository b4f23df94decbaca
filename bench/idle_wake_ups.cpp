// Idle cost: how often a terminal run wakes up while it waits for a key, at
// every prompt of an installation, against none at all: a program that
// waits for a key has nothing to do until one comes. Each prompt is watched
// for 3 s; the wake-ups are the times the child's threads were put on a
// processor (schedstat), and its CPU time is reported beside them. The run
// goes through every prompt there is: the target path field, "Press a key
// to continue..." after a directory that cannot be made (C:\A\B while C:\A
// is missing), the path field again, the question about the existing
// C:\FK3, the source drive field, the disk prompt and the completion message.

#include <cstdio>
#include <exception>
#include <fstream>
#include <string>
#include <vector>

#include "support/figures.h"
#include "support/first_screen.h"
#include "support/install_command.h"
#include "support/pty_child.h"
#include "support/source_disk.h"
#include "test_support/temp_dir.h"

namespace {

using namespace std::chrono;
constexpr auto kIdle = seconds(3);

struct Prompt {
  const char* name;     // of the figure
  const char* shows;    // text on the screen once it waits there
  const char* without;  // text gone from the screen by then
  const char* answer;   // the keys that leave it
};

// Alt+C (Esc and c at once) clears a field before the path is typed again.
const std::vector<Prompt> kPrompts = {
    {"path_field", "Enter the full drive", "", "C:\\A\\B\r"},
    {"key_poll", "Press a key to continue...", "", "x"},
    {"path_field_again", "Enter the full drive", "Press a key",
     "\x1b"
     "cC:\\FK3\r"},
    {"yes_no", "Do you wish to install the program in this directory?", "", "y"},
    {"source_field", "Please specify which floppy drive", "", "\r"},
    {"disk_prompt", "and Press a key...", "", "x"},
    {"completion", "Copying Complete!", "", "x"},
};

struct Idle {
  double wakeUpsPerSecond = 0;
  double cpuPercent = 0;
};

Idle watch(bench::PtyChild& child) {
  const long long wakeUps = child.wakeUps();
  const nanoseconds cpu = child.cpuTime();
  const auto start = steady_clock::now();
  // Read what it sends meanwhile, as a terminal would, rather than let the
  // terminal's buffer fill and stop it.
  child.readUntilQuiet(kIdle, kIdle);
  const double span = duration<double>(steady_clock::now() - start).count();
  return {static_cast<double>(child.wakeUps() - wakeUps) / span,
          100.0 * duration<double>(child.cpuTime() - cpu).count() / span};
}

}  // namespace

int main() try {
  namespace fs = std::filesystem;
  test_support::TempDir scratch("fk3-bench-idle");
  const fs::path source = scratch.fresh("disk-a");
  bench::makeSourceDisk(source, 16);
  const fs::path drive = scratch.fresh("drive-c");

  bench::PtyChild child(bench::installCommand(source, drive, nullptr));
  bool met = true;
  for (const Prompt& prompt : kPrompts) {
    if (!bench::waitForText(child, prompt.shows, prompt.without, seconds(5))) {
      throw std::runtime_error(std::string("\"") + prompt.shows + "\" did not appear");
    }
    // Let the frame settle, then the question about C:\FK3 is the next
    // thing the path field leads to.
    child.readUntilQuiet(milliseconds(200), seconds(1));
    if (std::string(prompt.name) == "path_field_again") fs::create_directory(drive / "FK3");
    const Idle idle = watch(child);
    bench::reportContext(std::string("idle_cpu_at_") + prompt.name, idle.cpuPercent, "%");
    met &= bench::reportFigure(std::string("wake_ups_at_") + prompt.name, idle.wakeUpsPerSecond,
                               "/s", "<=", 0);
    child.type(prompt.answer);
  }
  if (const int code = child.wait(seconds(10)); code != 0) {
    throw std::runtime_error("the installation ended with " + std::to_string(code));
  }
  return met ? 0 : 1;
} catch (const std::exception& e) {
  std::fprintf(stderr, "idle cost: %s\n", e.what());
  return 2;
}
