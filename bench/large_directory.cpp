// Large directories: the scripted installation into a target directory that
// already holds 200,000 entries, against the same installation into an empty
// one. Each lookup of a name that is not there has to rule out an entry of
// another case, which takes a listing of the directory; the figure shows
// what that costs once the listing is kept for the run.
//
// Beside the figure it measures one bare listing of the same directory
// (opendir and readdir to the end, nothing else) and reports the lowest
// ratio that any installation which reads the directory once could reach:
// the empty installation plus that listing, against the empty installation.

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "flow/installer_state.h"
#include "support/figures.h"
#include "support/install_command.h"
#include "support/process.h"
#include "support/source_disk.h"
#include "test_support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

constexpr int kEntries = 200000;
constexpr int kRuns = 11;
// The size of the files on the product disk: the installation's own cost
// stays small, so what the directory adds shows.
constexpr std::uint64_t kFileBytes = 16 << 10;
// The target exists, so the installer asks before it installs into it.
constexpr const char* kKeys = "{Enter}Y{Enter}{Enter}{Enter}";

// Entries of upper-case 8.3 names, as DOS programs leave them; none of them
// is one the installation copies.
void fillDirectory(const fs::path& directory) {
  fs::create_directories(directory);
  char name[16];
  for (int i = 0; i < kEntries; ++i) {
    std::snprintf(name, sizeof name, "E%07d.DAT", i);
    const int fd = ::open((directory / name).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) throw std::runtime_error("cannot fill " + directory.string());
    ::close(fd);
  }
}

// Takes away what an installation put into the directory, so every run
// meets the directory as the first did.
void removeInstalled(const fs::path& directory) {
  for (const std::string_view name : flow::Manifest()) fs::remove(directory / std::string(name));
}

// The host's cost of reading the directory through once, which no lookup
// that must rule out an entry of another case can do without.
double timeListing(const fs::path& directory) {
  const auto start = std::chrono::steady_clock::now();
  DIR* dir = ::opendir(directory.c_str());
  if (!dir) throw std::runtime_error("cannot list " + directory.string());
  std::size_t entries = 0;
  while (::readdir(dir)) ++entries;
  ::closedir(dir);
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  if (entries < kEntries) throw std::runtime_error("the listing missed entries");
  return took.count();
}

double timeInstall(const fs::path& source, const fs::path& drive) {
  const fs::path target = drive / "FK3";
  removeInstalled(target);
  const std::string keys = kKeys;
  const double seconds =
      bench::runChecked(bench::installCommand(source, drive, &keys)).wall.count();
  if (fs::file_size(target / "FK.COM") != fs::file_size(source / "FK.COM")) {
    throw std::runtime_error("the installation did not copy FK.COM whole");
  }
  return seconds;
}

}  // namespace

int main() try {
  test_support::TempDir scratch("fk3-bench-large-directory");
  const fs::path source = scratch.path() / "disk-a";
  bench::makeSourceDisk(source, kFileBytes);
  const fs::path empty = scratch.fresh("drive-empty");
  fs::create_directories(empty / "FK3");
  const fs::path large = scratch.fresh("drive-large");
  fillDirectory(large / "FK3");
  std::printf("%d entries in %s\n", kEntries, (large / "FK3").c_str());

  // One of each first, uncounted: the programs and the directories are in
  // the host's caches from then on, for both alike.
  timeInstall(source, empty);
  timeInstall(source, large);

  std::vector<double> emptyTimes, largeTimes, listingTimes;
  for (int run = 0; run < kRuns; ++run) {
    const bool emptyFirst = run % 2 == 0;
    const double first = timeInstall(source, emptyFirst ? empty : large);
    const double second = timeInstall(source, emptyFirst ? large : empty);
    emptyTimes.push_back(emptyFirst ? first : second);
    largeTimes.push_back(emptyFirst ? second : first);
    listingTimes.push_back(timeListing(large / "FK3"));
    std::printf("run %d: empty %.1f ms, %d entries %.1f ms, one listing %.1f ms\n", run + 1,
                emptyTimes.back() * 1000, kEntries, largeTimes.back() * 1000,
                listingTimes.back() * 1000);
  }
  const double emptyMedian = bench::median(emptyTimes);
  const double largeMedian = bench::median(largeTimes);
  const double listingMedian = bench::median(listingTimes);
  bench::reportContext("install_into_empty_directory", emptyMedian * 1000, "ms");
  bench::reportContext("install_into_200000_entries", largeMedian * 1000, "ms");
  bench::reportContext("one_listing_of_200000_entries", listingMedian * 1000, "ms");
  bench::reportContext("large_directory_floor_ratio", (emptyMedian + listingMedian) / emptyMedian,
                       "x");
  return bench::reportFigure("large_directory_vs_empty_ratio", largeMedian / emptyMedian, "x",
                             "<=", 2)
             ? 0
             : 1;
} catch (const std::exception& e) {
  std::fprintf(stderr, "large directory: %s\n", e.what());
  return 2;
}
