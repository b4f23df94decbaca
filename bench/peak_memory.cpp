// Peak memory: the resident set size at its highest during a complete
// scripted installation of the 36-file disk of 8 MiB files, as the kernel
// accounts it for the reaped child (ru_maxrss).

#include <cstdio>
#include <exception>
#include <filesystem>

#include "support/figures.h"
#include "support/install_command.h"
#include "support/process.h"
#include "support/source_disk.h"
#include "test_support/temp_dir.h"

int main() try {
  namespace fs = std::filesystem;
  test_support::TempDir scratch("fk3-bench-memory");
  const fs::path source = scratch.path() / "disk-a";
  bench::makeSourceDisk(source, 8 << 20);
  const std::string keys = bench::kInstallKeys;
  const bench::ProcessResult run =
      bench::runChecked(bench::installCommand(source, scratch.fresh("drive-c"), &keys));
  const double mib = static_cast<double>(run.usage.ru_maxrss) / 1024.0;  // reported in KiB
  return bench::reportFigure("peak_rss", mib, "MiB", "<=", 12) ? 0 : 1;
} catch (const std::exception& e) {
  std::fprintf(stderr, "peak memory: %s\n", e.what());
  return 2;
}
