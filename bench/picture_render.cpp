// Pictures: rendering the installer's first screen as the VGA shows it and
// encoding it as a PNG, as --screen FILE.png does at the end of a run. The
// screen comes from the program itself, run in this process until its first
// key wait; the figure is the median of many renderings of it. Beside it,
// the two halves apart: the rendering alone and the encoding alone.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <vector>

#include "host/picture/scaling.h"
#include "host/picture/text_renderer.h"
#include "host/png/png_encoder.h"
#include "host/png/screen_picture.h"
#include "support/figures.h"
#include "support/first_key_wait.h"
#include "support/source_disk.h"
#include "test_support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono;

constexpr int kRuns = 200;

}  // namespace

int main() try {
  test_support::TempDir scratch("fk3-bench-picture");
  const fs::path source = scratch.fresh("disk-a");
  bench::makeSourceDisk(source, 16);
  const bench::FirstKeyWait program(source, scratch.fresh("drive-c"));
  const pc::bios::ScreenSnapshot screen = program.bios().screen().active();
  const host::picture::AdapterLook look = host::picture::adapterLook("vga").value();

  std::vector<double> times, renders, encodes;
  std::size_t bytes = 0;
  for (int run = 0; run < kRuns; ++run) {
    const auto start = steady_clock::now();
    bytes = host::png::screenPng(screen, look, {}).size();
    const auto whole = steady_clock::now();
    const host::picture::Picture picture = host::picture::scaled(
        host::picture::renderText(screen, look), 1, host::picture::Aspect::Native);
    const auto rendered = steady_clock::now();
    host::png::encodePng(picture);
    const auto encoded = steady_clock::now();
    times.push_back(duration<double, std::milli>(whole - start).count());
    renders.push_back(duration<double, std::milli>(rendered - whole).count());
    encodes.push_back(duration<double, std::milli>(encoded - rendered).count());
  }
  std::printf("fastest %.2f ms, slowest %.2f ms, %zu bytes of PNG\n",
              *std::min_element(times.begin(), times.end()),
              *std::max_element(times.begin(), times.end()), bytes);
  bench::reportContext("picture_png_bytes", static_cast<double>(bytes), "bytes");
  bench::reportContext("picture_render_only", bench::median(renders), "ms");
  bench::reportContext("picture_png_only", bench::median(encodes), "ms");
  return bench::reportFigure("picture_render_and_png", bench::median(times), "ms", "<=", 0.6) ? 0
                                                                                              : 1;
} catch (const std::exception& e) {
  std::fprintf(stderr, "picture: %s\n", e.what());
  return 2;
}
