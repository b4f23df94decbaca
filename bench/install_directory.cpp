// Installing into a directory: the scripted installation of a 36-file disk
// of 316 MiB (files of 8.0 to 9.6 MiB) against the copies that do the same work in user space
// with nothing of DOS between: a 64 KiB read/write loop, the same loop with
// each file's space reserved first (fallocate), and cp -r. For context, the
// installation with --report, whose digests are taken as the copy reads. All write to a
// fresh directory on the file system of the source, each run after sync so
// that none pays for another's write-back, in rounds whose order turns.

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "support/figures.h"
#include "support/install_command.h"
#include "support/interleaved.h"
#include "support/process.h"
#include "support/source_disk.h"
#include "test_support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

struct Settings {
  std::uint64_t bytesPerFile = 8 << 20;
  int rounds = 11;
};

Settings parse(int argc, char** argv) {
  Settings s;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    if (option == "--file-bytes")
      s.bytesPerFile = std::strtoull(argv[i + 1], nullptr, 10);
    else if (option == "--rounds")
      s.rounds = std::atoi(argv[i + 1]);
  }
  s.rounds = std::max(s.rounds, 5);
  return s;
}

double timed(std::vector<std::string> argv) {
  ::sync();
  return bench::runChecked(argv).wall.count();
}

std::vector<std::string> withFiles(std::vector<std::string> argv, const fs::path& source) {
  for (const std::string& path : bench::manifestPaths(source)) argv.push_back(path);
  return argv;
}

}  // namespace

int main(int argc, char** argv) try {
  const Settings settings = parse(argc, argv);
  test_support::TempDir scratch("fk3-bench-directory");
  const fs::path source = scratch.path() / "disk-a";
  const std::uint64_t total = bench::makeProductDisk(source, settings.bytesPerFile);
  std::printf("36 files of %llu bytes in all, %d rounds, in %s\n",
              static_cast<unsigned long long>(total), settings.rounds, scratch.path().c_str());
  const std::string keys = bench::kInstallKeys;
  const fs::path drive = scratch.path() / "drive-c";
  const fs::path copies = scratch.path() / "copies";

  const std::vector<bench::Contender> contenders = {
      {"install",
       [&] {
         const double seconds =
             timed(bench::installCommand(source, scratch.fresh("drive-c"), &keys));
         if (fs::file_size(drive / "FK3" / "README.DOC") != fs::file_size(source / "README.DOC")) {
           throw std::runtime_error("the installation did not copy README.DOC whole");
         }
         return seconds;
       }},
      // The same run with --report: what hashing the product files as the
      // copy reads them adds, which a run without a report never pays.
      {"install+report",
       [&] {
         std::vector<std::string> command =
             bench::installCommand(source, scratch.fresh("drive-c"), &keys);
         command.insert(command.end(), {"--report", (scratch.path() / "report.json").string()});
         return timed(command);
       }},
      {"loop",
       [&] {
         return timed(withFiles(
             {bench::anchorPath("bench_copy_loop"), (scratch.fresh("copies") / "FK3").string()},
             source));
       }},
      {"loop+fallocate",
       [&] {
         return timed(withFiles({bench::anchorPath("bench_copy_loop"), "--fallocate",
                                 (scratch.fresh("copies") / "FK3").string()},
                                source));
       }},
      {"cp-r",
       [&] {
         scratch.fresh("copies");
         return timed({"cp", "-r", "--", source.string(), (copies / "FK3").string()});
       }},
  };
  // As many warm-up rounds as contenders: the source is in the page cache
  // and each program has been loaded, and each has run first once.
  const bench::Interleaved runs(contenders, settings.rounds, 5, 1000, " ms");

  // The tightest user-space copy is whichever loop was faster here.
  const std::string tightest =
      runs.median("loop+fallocate") <= runs.median("loop") ? "loop+fallocate" : "loop";
  bench::reportContext("directory_install_ms", runs.median("install") * 1000, "ms");
  bench::reportContext("directory_install_report_ms", runs.median("install+report") * 1000, "ms");
  bench::reportContext("report_digests_ms",
                       (runs.median("install+report") - runs.median("install")) * 1000, "ms");
  bench::reportContext("directory_loop_ms", runs.median("loop") * 1000, "ms");
  bench::reportContext("directory_loop_fallocate_ms", runs.median("loop+fallocate") * 1000, "ms");
  bench::reportContext("directory_cp_r_ms", runs.median("cp-r") * 1000, "ms");
  bench::reportContext("install_vs_loop", runs.medianRatio("install", "loop"), "x");
  bench::reportContext("install_vs_loop_fallocate", runs.medianRatio("install", "loop+fallocate"),
                       "x");
  const bool tight = bench::reportFigure("install_vs_tightest_copy",
                                         runs.medianRatio("install", tightest), "x", "<=", 1.10);
  const bool stretch =
      bench::reportFigure("install_vs_cp_r", runs.medianRatio("install", "cp-r"), "x", "<=", 1.00);
  return tight && stretch ? 0 : 1;
} catch (const std::exception& e) {
  std::fprintf(stderr, "install into a directory: %s\n", e.what());
  return 2;
}
