// Peak memory: the resident set size at its highest during a complete
// scripted installation of the 36-file disk of 316 MiB, as the kernel
// accounts it for the reaped child (ru_maxrss), against cp -r of the same
// directory, in five rounds of the two in turn.

#include <cstdio>
#include <exception>
#include <filesystem>

#include "support/figures.h"
#include "support/install_command.h"
#include "support/interleaved.h"
#include "support/process.h"
#include "support/source_disk.h"
#include "test_support/temp_dir.h"

namespace {

constexpr int kRounds = 5;

double peakMib(const std::vector<std::string>& argv) {
  return static_cast<double>(bench::runChecked(argv).usage.ru_maxrss) / 1024.0;  // KiB
}

}  // namespace

int main() try {
  namespace fs = std::filesystem;
  test_support::TempDir scratch("fk3-bench-memory");
  const fs::path source = scratch.path() / "disk-a";
  bench::makeProductDisk(source, 8 << 20);
  const std::string keys = bench::kInstallKeys;
  const bench::Interleaved runs(
      {
          {"install",
           [&] { return peakMib(bench::installCommand(source, scratch.fresh("drive-c"), &keys)); }},
          {"cp-r",
           [&] {
             const fs::path target = scratch.fresh("copies") / "FK3";
             return peakMib({"cp", "-r", "--", source.string(), target.string()});
           }},
      },
      kRounds, 0, 1, " MiB");
  bench::reportContext("cp_r_peak_rss", runs.median("cp-r"), "MiB");
  bench::reportContext("peak_rss_vs_cp_r", runs.medianRatio("install", "cp-r"), "x");
  return bench::reportFigure("peak_rss", runs.median("install"), "MiB", "<=", 4) ? 0 : 1;
} catch (const std::exception& e) {
  std::fprintf(stderr, "peak memory: %s\n", e.what());
  return 2;
}
