// Pictures: rendering the installer's first screen as the VGA shows it and
// encoding it as a PNG, as --screen FILE.png does at the end of a run. The
// screen comes from the program itself, run in this process until its first
// key wait; the figure is the median of many renderings of it.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <memory>
#include <vector>

#include "flow/flow.h"
#include "host/png/screen_picture.h"
#include "pc/bios/bios.h"
#include "pc/bios/scripted_keys.h"
#include "pc/kernel/host/host_drive.h"
#include "pc/kernel/kernel.h"
#include "support/figures.h"
#include "support/source_disk.h"
#include "test_support/recording_sound_sink.h"
#include "test_support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono;

constexpr int kRuns = 200;
constexpr std::uint8_t kDriveA = 0;
constexpr std::uint8_t kDriveC = 2;

pc::bios::ScreenSnapshot firstScreen(const fs::path& source, const fs::path& target) {
  pc::VirtualClock clock;
  pc::Machine machine(clock);
  pc::bios::ScriptedKeys keys;
  test_support::RecordingSoundSink sound;
  pc::bios::Bios bios(machine, pc::bios::displayPreset("vga").value(), keys, sound);
  pc::kernel::Kernel kernel(machine);
  pc::kernel::DriveOptions a;
  a.path = source;
  a.floppy = true;
  kernel.mount(kDriveA, std::make_unique<pc::kernel::HostDrive>(a));
  pc::kernel::DriveOptions c;
  c.path = target;
  kernel.mount(kDriveC, std::make_unique<pc::kernel::HostDrive>(c));
  try {
    flow::ProgramMain(machine);
  } catch (const pc::bios::KeysExhausted&) {
    // The first key wait, with its screen complete.
  }
  return bios.screen().active();
}

}  // namespace

int main() try {
  test_support::TempDir scratch("fk3-bench-picture");
  const fs::path source = scratch.fresh("disk-a");
  bench::makeSourceDisk(source, 16);
  const pc::bios::ScreenSnapshot screen = firstScreen(source, scratch.fresh("drive-c"));
  const host::picture::AdapterLook look = host::picture::adapterLook("vga").value();

  std::vector<double> times;
  std::size_t bytes = 0;
  for (int run = 0; run < kRuns; ++run) {
    const auto start = steady_clock::now();
    bytes = host::png::screenPng(screen, look, {}).size();
    times.push_back(duration<double, std::milli>(steady_clock::now() - start).count());
  }
  std::printf("fastest %.2f ms, slowest %.2f ms, %zu bytes of PNG\n",
              *std::min_element(times.begin(), times.end()),
              *std::max_element(times.begin(), times.end()), bytes);
  return bench::reportFigure("picture_render_and_png", bench::median(times), "ms", "<=", 5) ? 0 : 1;
} catch (const std::exception& e) {
  std::fprintf(stderr, "picture: %s\n", e.what());
  return 2;
}
