#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <set>
#include <string>

#include "fat_images.h"
#include "in_process.h"
#include "random_run.h"
#include "report_check.h"
#include "sandbox.h"

namespace reliability {
namespace {

namespace fs = std::filesystem;

// The ordinary run; FK3_PROPERTY_RUNS asks for a longer one and
// FK3_PROPERTY_SEED moves the first seed (with RUNS=1, replays one seed).
constexpr std::uint64_t kDefaultRuns = 320;
constexpr std::uint64_t kShards = 8;

std::uint64_t fromEnvironment(const char* name, std::uint64_t fallback) {
  const char* text = std::getenv(name);
  return text && *text ? std::strtoull(text, nullptr, 10) : fallback;
}

// A directory below the target that holds every manifest file with the
// source's bytes, if there is one.
bool installedSomewhere(const fs::path& target, const fs::path& source) {
  for (auto it = fs::recursive_directory_iterator(target); it != fs::recursive_directory_iterator();
       ++it) {
    if (!it->is_directory() || it->is_symlink()) continue;
    bool all = true;
    for (const std::string& name : expectedManifest()) {
      const fs::path copy = it->path() / name;
      if (fs::is_symlink(copy) || !fs::is_regular_file(copy) ||
          readFile(copy) != readFile(source / name)) {
        all = false;
        break;
      }
    }
    if (all) return true;
  }
  return false;
}

// The run: through the command line's own path, or with the PC composed
// here where another process changes a drive's disk during it.
InProcessRun runOnce(const RandomRun& run, bool& changed) {
  changed = false;
  if (!run.change) return runInProcess(run.arguments);
  return runWithChangeOnHost(run.arguments, run.change->drive, run.change->operation,
                             run.change->make, changed);
}

// The run under its file-size limit, if it has one: SIGXFSZ is ignored, as
// a shell's `trap '' XFSZ` leaves it, so the limit fails the host's write.
InProcessRun runLimited(const RandomRun& run, bool& changed) {
  if (run.fileSizeLimit == 0) return runOnce(run, changed);
  rlimit saved{};
  ::getrlimit(RLIMIT_FSIZE, &saved);
  rlimit lowered = saved;
  lowered.rlim_cur = run.fileSizeLimit;
  const auto handler = std::signal(SIGXFSZ, SIG_IGN);
  ::setrlimit(RLIMIT_FSIZE, &lowered);
  InProcessRun result = runOnce(run, changed);
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, handler);
  return result;
}

// Leaves out what another process's change altered on purpose.
Tree without(Tree tree, const std::vector<fs::path>& touched) {
  std::erase_if(tree, [&](const auto& entry) {
    for (const fs::path& path : touched) {
      const std::string prefix = path.string();
      if (entry.first == prefix || entry.first.starts_with(prefix + "/")) return true;
    }
    return false;
  });
  return tree;
}

// An output that the run wrote whole: the screen's 25 rows, or a trace of
// DOS requests.
std::string outputFault(const RandomRun::Output& output) {
  const std::string text = readFile(output.path);
  if (output.option == "--screen") {
    if (std::count(text.begin(), text.end(), '\n') != 25) {
      return "the screen dump " + output.path.string() + " is not whole";
    }
  } else if (text.find("INT 21 ") == std::string::npos) {
    return "the trace " + output.path.string() + " is not whole";
  }
  return "";
}

// The manifest files on the source disk, wherever it lies (it may be inside
// the target drive's directory, where other entries may come and go).
Tree sourceFiles(const fs::path& source) {
  Tree files;
  for (const std::string& name : expectedManifest()) {
    if (fs::exists(fs::symlink_status(source / name))) {
      files[name] = entryAt(source / name);
    }
  }
  return files;
}

// The target's files as host files: drive C's directory, or its image
// unpacked beside the drives.
fs::path installedFiles(const RandomRun& run, const fs::path& root) {
  if (!run.targetIsImage) return run.target;
  const fs::path unpacked = root / "unpacked";
  if (!unpackImage(run.target, unpacked)) fs::remove_all(unpacked);
  fs::create_directories(unpacked);
  return unpacked;
}

// Everything that must hold after any run, whatever the keys did; the
// empty string when it all holds.
std::string checkOneRun(std::uint64_t seed, std::map<int, int>& endings,
                        bool* onALoopDevice = nullptr) {
  TempDir sandbox{"fk3-rel"};
  RandomRun run = makeRandomRun(seed, sandbox.path());
  if (onALoopDevice) *onALoopDevice = run.loop != nullptr;
  // For a replay: where the last screen of the run goes.
  if (const char* screen = std::getenv("FK3_PROPERTY_SCREEN")) {
    run.arguments.insert(run.arguments.end(), {"--screen", screen});
  }
  // The report goes beside the sandbox, whose every other change is a fault;
  // under the smallest file-size limits a report (some 8 KB) cannot be
  // written whole, and those runs go without one, as do the runs composed
  // here around another process's change, which take no outputs, and those
  // whose outputs are refused.
  TempDir reports{"fk3-rel-report"};
  const fs::path report = reports.path() / "report.json";
  constexpr std::uint64_t kReportRoom = 16 * 1024;
  const bool reported = (run.fileSizeLimit == 0 || run.fileSizeLimit >= kReportRoom) &&
                        !run.change && !run.outputsRefused;
  if (reported) run.arguments.insert(run.arguments.end(), {"--report", report.string()});
  const fs::path targetRelative = fs::relative(run.target, sandbox.path());
  const Tree before = snapshot(sandbox.path(), targetRelative);
  const Tree sourceBefore = sourceFiles(run.source);
  const int descriptors = openDescriptors();

  bool changed = false;
  const InProcessRun result = runLimited(run, changed);
  ++endings[result.status];
  const std::string change = run.change ? " (" + run.change->what + " before its operation " +
                                              std::to_string(run.change->operation) +
                                              (changed ? "" : ", not reached") + ")"
                                        : "";
  if (std::getenv("FK3_PROPERTY_LOG")) {
    std::cout << "seed " << seed << " -> " << result.status << " " << result.err << ": "
              << shellLine(run.arguments) << change << "\n";
  }

  const bool changedA = changed && run.change->drive == 'A';
  const bool changedC = changed && run.change->drive == 'C';
  const std::vector<fs::path> touched = changedA ? run.change->touched : std::vector<fs::path>{};
  std::string fault;
  static const std::set<int> kAllowed = {0, 2, 3, 65};
  if (run.outputsRefused ? result.status != 64 : !kAllowed.contains(result.status)) {
    fault = "exit status " + std::to_string(result.status) + " (" + result.err + ")";
  } else if (const int now = openDescriptors(); now != descriptors) {
    fault = std::to_string(now - descriptors) + " file descriptors left open";
  } else if (const std::string different =
                 difference(without(before, touched),
                            without(snapshot(sandbox.path(), targetRelative), touched));
             !different.empty()) {
    fault = "outside the target drive: " + different;
  } else if (const std::string onSource = difference(sourceBefore, sourceFiles(run.source));
             !changedA && !onSource.empty()) {
    fault = "on the source disk: " + onSource;
  } else if (result.status == 0 && !run.sourceComplete) {
    fault = "exit status 0 although the source disk lacks a readable file";
  } else if (result.status == 0 && changedC) {
    fault = "exit status 0 although drive C's disk was taken from under the run";
  } else if (run.targetIsImage && !changedC && !imageIsClean(run.target)) {
    fault = "the target image is damaged";
  } else if (result.status == 0 &&
             !installedSomewhere(installedFiles(run, sandbox.path()),
                                 changedA ? test_support::sampleDiskPath() : run.source)) {
    fault = "exit status 0 but no directory on the target holds all 36 files";
  } else if (const std::string wrong =
                 reported ? checkReport(report, result.status, !run.targetIsImage) : "";
             !wrong.empty()) {
    fault = "the report: " + wrong;
  } else if (!run.outputsRefused) {
    for (const RandomRun::Output& output : run.outputs) {
      if (fault.empty()) fault = outputFault(output);
    }
  }
  if (fault.empty()) return "";
  fault += change;
  // prlimit takes the file-size limit in bytes, as the run drew it.
  const std::string command =
      run.fileSizeLimit == 0
          ? shellLine(run.arguments)
          : "prlimit --fsize=" + std::to_string(run.fileSizeLimit) + " " + shellLine(run.arguments);
  return "seed " + std::to_string(seed) + ": " + fault +
         "\n  replay: FK3_PROPERTY_SEED=" + std::to_string(seed) +
         " FK3_PROPERTY_RUNS=1 ctest --test-dir build-test --no-tests=error -R RandomKeyScripts" +
         "\n  " + command;
}

class RandomKeyScripts : public ::testing::TestWithParam<std::uint64_t> {};

TEST_P(RandomKeyScripts, KeepEverythingOutsideTheTargetAndEndCleanly) {
  const std::uint64_t shard = GetParam();
  const std::uint64_t runs = fromEnvironment("FK3_PROPERTY_RUNS", kDefaultRuns);
  const std::uint64_t first = fromEnvironment("FK3_PROPERTY_SEED", 1);
  std::map<int, int> endings;
  for (std::uint64_t i = shard; i < runs; i += kShards) {
    const std::string fault = checkOneRun(first + i, endings);
    if (!fault.empty()) ADD_FAILURE() << fault;
  }
  // How the runs ended, so a change to the key mix that stops reaching the
  // copy loop shows in the log.
  std::string summary;
  for (const auto& [status, count] : endings) {
    summary += " " + std::to_string(count) + " x " + std::to_string(status);
  }
  std::cout << "exit statuses:" << summary << "\n";
}

INSTANTIATE_TEST_SUITE_P(Shards, RandomKeyScripts, ::testing::Range<std::uint64_t>(0, kShards));

// The runs must reach both ends of the copy loop: were a change to the key
// mix or to the drive layouts to stop them reaching it, the properties above
// would go on passing on the screens before it alone. The seeds are the
// default runs' own, taken in order until both endings have occurred.
TEST(RandomRuns, ReachBothTheCompletionAndTheErrorBox) {
  std::map<int, int> endings;
  for (std::uint64_t seed = 1; seed <= kDefaultRuns; ++seed) {
    if (endings.contains(0) && endings.contains(2)) break;
    const std::string fault = checkOneRun(seed, endings);
    if (!fault.empty()) ADD_FAILURE() << fault;
  }
  EXPECT_TRUE(endings.contains(0)) << "no run completed the installation (exit status 0)";
  EXPECT_TRUE(endings.contains(2)) << "no run ended in the error box (exit status 2)";
}

// Drive C as a loop device over its image, now and then with the image
// file itself as another drive of the same run, where loop devices can be
// set up. The default seeds, taken in order, must give a few such runs.
TEST(RandomRuns, PutDriveCOnALoopDeviceBesideItsFile) {
  if (const auto why = test_support::whyNoLoopDevices()) GTEST_SKIP() << *why;
  if (!fatToolsPresent()) GTEST_SKIP() << "dosfstools and mtools are not installed";
  std::map<int, int> endings;
  int onLoops = 0;
  for (std::uint64_t seed = 1; seed <= kDefaultRuns && onLoops < 5; ++seed) {
    bool onALoop = false;
    const std::string fault = checkOneRun(seed, endings, &onALoop);
    if (!onALoop) continue;
    ++onLoops;
    if (!fault.empty()) ADD_FAILURE() << fault;
  }
  EXPECT_EQ(onLoops, 5) << "the default seeds gave too few runs on a loop device";
}

}  // namespace
}  // namespace reliability
