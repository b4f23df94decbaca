// The emulated DOS against DOSBox: every scenario of the table runs on both,
// and each answer, each entry left on the drive and each host file is
// compared. A difference passes only where docs/dos-kernel.md lists it with
// its reason, and every row of that list must still be needed.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sstream>

#include "dos_compare/comparison.h"
#include "dos_compare/dosbox_runner.h"
#include "dos_compare/kernel_runner.h"
#include "dos_compare/known_differences.h"
#include "dos_compare/medium.h"
#include "test_support/host_files.h"
#include "test_support/temp_dir.h"

namespace dos_compare {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr const char* kDifferencesHeading = "Differences from DOSBox";

// DOSBox starts in about 0.7 s and runs a batch of programs in a fraction
// of that, so four runs, two at a time, keep the whole within seconds on
// two cores.
constexpr std::size_t kRuns = 4;
constexpr std::size_t kRunsAtOnce = 2;

double seconds(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

// One scenario on one medium: a copy of the medium for each DOS.
struct Job {
  DosboxJob dosbox;
  fs::path here, hereD;
};

// Builds each scenario's medium once and copies it for both DOSes, so that
// both start from the same bytes. Returns "" or what failed.
std::string makeJobs(const fs::path& work, std::vector<Job>& jobs) {
  for (const Scenario& scenario : scenarios()) {
    for (const Medium medium : scenario.media) {
      char id[8];
      std::snprintf(id, sizeof id, "S%03zu", jobs.size() + 1);
      const std::string name = id + std::string(isImage(medium) ? ".img" : "");
      const fs::path pristine = work / "pristine" / name;
      fs::create_directories(pristine.parent_path());
      Job job;
      job.dosbox = {.id = id,
                    .scenario = &scenario,
                    .medium = medium,
                    .drive = work / "dosbox" / name,
                    .driveD = work / "dosbox" / (std::string(id) + "-D")};
      job.here = work / "here" / name;
      job.hereD = work / "here" / (std::string(id) + "-D");
      fs::create_directories(job.dosbox.driveD);
      fs::create_directories(job.hereD);
      for (const std::string& failure :
           {buildMedium(medium, scenario, pristine), copyMedium(pristine, job.dosbox.drive),
            copyMedium(pristine, job.here)}) {
        if (!failure.empty()) return scenario.name + ": " + failure;
      }
      jobs.push_back(job);
    }
  }
  return "";
}

// The differences that the list does not hold, as rows ready for it, and
// which rows of the list were needed.
struct Verdict {
  std::string unlisted;
  std::vector<bool> needed;
};

std::string row(const Scenario& scenario, const Difference& d) {
  std::ostringstream text;
  text << "| " << d.scenario << " | " << d.medium << " | " << d.where << " | `" << d.dosbox
       << "` | `" << d.here << "` | ? |";
  unsigned n = 0;
  if (std::sscanf(d.where.c_str(), "step %u", &n) == 1 && n >= 1 && n <= scenario.steps.size()) {
    text << "   <- " << describeRequest(scenario.steps[n - 1]);
  }
  return text.str() + "\n";
}

void decide(const Scenario& scenario, const std::vector<Difference>& differences,
            const std::vector<KnownDifference>& known, Verdict& verdict) {
  for (const Difference& difference : differences) {
    bool listed = false;
    for (std::size_t k = 0; k < known.size(); ++k) {
      if (matches(known[k], difference)) verdict.needed[k] = listed = true;
    }
    if (!listed) verdict.unlisted += row(scenario, difference);
  }
}

TEST(DosCompare, EveryDifferenceFromDosboxIsListedWithItsReason) {
  if (!dosboxPresent()) GTEST_SKIP() << "DOSBox or nasm is not installed (scripts/deps.sh)";
  if (!imageToolsPresent()) GTEST_SKIP() << "dosfstools or mtools is not installed";
  ::setenv("TZ", "UTC", 1);
  ::tzset();
  std::string listError;
  const std::vector<KnownDifference> known = parseKnownDifferences(
      test_support::readFile(fs::path(FK3_SOURCE_DIR) / "docs" / "dos-kernel.md"),
      kDifferencesHeading, listError);
  ASSERT_EQ(listError, "");

  const test_support::TempDir work{"fk3-dos-compare"};
  const Clock::time_point started = Clock::now();
  std::vector<Job> jobs;
  ASSERT_EQ(makeJobs(work.path(), jobs), "");
  const Clock::time_point built = Clock::now();

  RunWindow window{.from = std::time(nullptr)};
  std::vector<DosboxJob> dosboxJobs;
  for (const Job& job : jobs) dosboxJobs.push_back(job.dosbox);
  std::vector<Outcome> dosbox;
  const fs::path dosboxWork = work.path() / "dosbox-run";
  fs::create_directories(dosboxWork);
  ASSERT_EQ(
      runOnDosbox(dosboxJobs, dosboxWork, (jobs.size() + kRuns - 1) / kRuns, kRunsAtOnce, dosbox),
      "");
  const Clock::time_point ranDosbox = Clock::now();
  std::vector<Outcome> here;
  for (const Job& job : jobs) {
    here.push_back(runOnKernel(*job.dosbox.scenario, job.dosbox.medium, job.here, job.hereD));
  }
  window.to = std::time(nullptr);
  const Clock::time_point ranHere = Clock::now();

  Verdict verdict{.unlisted = "", .needed = std::vector<bool>(known.size(), false)};
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    const DosboxJob& job = jobs[i].dosbox;
    const fs::path scratch = work.path() / "scratch" / job.id;
    fs::create_directories(scratch / "dosbox");
    fs::create_directories(scratch / "here");
    dosbox[i].host = hostView(job.medium, job.drive, scratch / "dosbox", dosbox[i].imageCheck);
    here[i].host = hostView(job.medium, jobs[i].here, scratch / "here", here[i].imageCheck);
    EXPECT_EQ(here[i].imageCheck, "") << job.scenario->name << " left its image damaged";
    decide(*job.scenario, compare(*job.scenario, job.medium, dosbox[i], here[i], window), known,
           verdict);
  }
  EXPECT_TRUE(verdict.unlisted.empty())
      << "differences from DOSBox that docs/dos-kernel.md does not list:\n"
      << "| scenario | medium | where | DOSBox | here | why |\n"
      << verdict.unlisted;
  for (std::size_t k = 0; k < known.size(); ++k) {
    EXPECT_TRUE(verdict.needed[k]) << "docs/dos-kernel.md line " << known[k].line
                                   << " lists a difference that no scenario shows any more";
  }
  // For a look at what each DOS left: the drives, the programs, their
  // sources and the raw results.
  if (const char* keep = std::getenv("FK3_DOS_COMPARE_KEEP")) {
    fs::copy(work.path(), keep, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  }
  std::printf("%zu scenario runs: drives made in %.1f s, DOSBox %.1f s, the emulated PC %.1f s\n",
              jobs.size(), seconds(started, built), seconds(built, ranDosbox),
              seconds(ranDosbox, ranHere));
}

}  // namespace
}  // namespace dos_compare
