// Install throughput: the scripted installation of a 36-file disk against
// cp of the same files, on one file system, in one run. The pairs alternate
// which goes first, and each run starts with the page cache settled (sync),
// so neither side pays for the other's write-back.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "support/figures.h"
#include "support/install_command.h"
#include "support/process.h"
#include "support/source_disk.h"
#include "test_support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

struct Settings {
  std::uint64_t bytesPerFile = 8 << 20;
  int pairs = 11;
};

Settings parse(int argc, char** argv) {
  Settings s;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    if (option == "--file-bytes")
      s.bytesPerFile = std::strtoull(argv[i + 1], nullptr, 10);
    else if (option == "--pairs")
      s.pairs = std::atoi(argv[i + 1]);
  }
  if (s.pairs < 5) s.pairs = 5;
  return s;
}

double timeInstall(const test_support::TempDir& scratch, const fs::path& source) {
  const fs::path drive = scratch.fresh("drive-c");
  ::sync();
  const std::string keys = bench::kInstallKeys;
  const double seconds =
      bench::runChecked(bench::installCommand(source, drive, &keys)).wall.count();
  if (fs::file_size(drive / "FK3" / "FK.COM") != fs::file_size(source / "FK.COM")) {
    throw std::runtime_error("the installation did not copy FK.COM whole");
  }
  return seconds;
}

double timeCp(const test_support::TempDir& scratch, const fs::path& source) {
  const fs::path target = scratch.fresh("cp-target");
  std::vector<std::string> argv = {"cp", "--"};
  for (const std::string& path : bench::manifestPaths(source)) argv.push_back(path);
  argv.push_back(target.string());
  ::sync();
  return bench::runChecked(argv).wall.count();
}

}  // namespace

int main(int argc, char** argv) try {
  const Settings settings = parse(argc, argv);
  test_support::TempDir scratch("fk3-bench-throughput");
  const fs::path source = scratch.path() / "disk-a";
  bench::makeSourceDisk(source, settings.bytesPerFile);
  std::printf("36 files of %llu bytes, %d pairs, in %s\n",
              static_cast<unsigned long long>(settings.bytesPerFile), settings.pairs,
              scratch.path().c_str());

  // One of each first, uncounted: the source is read into the page cache
  // and both programs are loaded once.
  timeInstall(scratch, source);
  timeCp(scratch, source);

  std::vector<double> ratios, installs, copies;
  for (int pair = 0; pair < settings.pairs; ++pair) {
    double install = 0, copy = 0;
    if (pair % 2 == 0) {
      install = timeInstall(scratch, source);
      copy = timeCp(scratch, source);
    } else {
      copy = timeCp(scratch, source);
      install = timeInstall(scratch, source);
    }
    std::printf("pair %d: fk3-install %.3f s, cp %.3f s, ratio %.2f\n", pair + 1, install, copy,
                install / copy);
    ratios.push_back(install / copy);
    installs.push_back(install);
    copies.push_back(copy);
  }
  bench::reportContext("install_seconds", bench::median(installs), "s");
  bench::reportContext("cp_seconds", bench::median(copies), "s");
  return bench::reportFigure("install_vs_cp_ratio", bench::median(ratios), "x", "<=", 1.25) ? 0 : 1;
} catch (const std::exception& e) {
  std::fprintf(stderr, "install throughput: %s\n", e.what());
  return 2;
}
