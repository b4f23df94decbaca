// An installation into a FAT16 image killed with SIGKILL at random moments:
// nothing of the program runs after the signal, so what the image holds is
// only what every moment before it left there. Each time, fsck.fat -n may
// find no more than the clusters of the one file being written that no entry
// names yet (and, when the kill came between the two FAT copies, the copies
// differing in those), and every file the image names holds its source's
// bytes whole.
//
// FK3_KILL_SEED moves the seed of the moments and the files' sizes, and
// FK3_KILL_RUNS asks for more kills than the 40 of the ordinary run.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "fat_images.h"
#include "program.h"
#include "sandbox.h"

extern char** environ;

namespace reliability {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono;

constexpr std::uint64_t kDefaultRuns = 40;
constexpr int kImageKilobytes = 16384;
constexpr std::size_t kClusterBytes = 2048;  // what mkfs.fat gives 16 MiB of FAT16
constexpr std::size_t kLargestFile = 192 * 1024;

std::uint64_t fromEnvironment(const char* name, std::uint64_t fallback) {
  const char* text = std::getenv(name);
  return text && *text ? std::strtoull(text, nullptr, 10) : fallback;
}

// The manifest's files with sizes from none to kLargestFile, some a whole
// number of clusters, and bytes that differ from file to file.
std::vector<std::size_t> makeSource(const fs::path& directory, std::mt19937_64& random) {
  fs::create_directories(directory);
  std::vector<std::size_t> sizes;
  for (const std::string& name : expectedManifest()) {
    std::size_t size = std::uniform_int_distribution<std::size_t>(0, kLargestFile)(random);
    if (random() % 4 == 0) size = size / kClusterBytes * kClusterBytes;
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(random());
    writeFile(directory / name, bytes);
    sizes.push_back(size);
  }
  return sizes;
}

pid_t startInstall(const fs::path& source, const fs::path& image) {
  const std::string program = programPath().string();
  const std::string driveA = "A=" + source.string() + ",floppy";
  const std::string driveC = "C=" + image.string();
  std::vector<const char*> argv = {program.c_str(), "--drive", driveA.c_str(),           "--drive",
                                   driveC.c_str(),  "--keys",  "{Enter}{Enter}x{Enter}", nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  for (int fd = 0; fd <= 2; ++fd) {
    posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
  }
  pid_t pid = 0;
  const int failed =
      posix_spawn(&pid, argv[0], &actions, nullptr, const_cast<char* const*>(argv.data()), environ);
  posix_spawn_file_actions_destroy(&actions);
  return failed == 0 ? pid : -1;
}

struct Check {
  int status = -1;
  std::string output;
};

Check fsck(const fs::path& image) {
  Check check;
  FILE* pipe = ::popen(("fsck.fat -n '" + image.string() + "' 2>&1").c_str(), "r");
  if (!pipe) return check;
  char chunk[4096];
  for (std::size_t n = 0; (n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) {
    check.output.append(chunk, n);
  }
  const int raw = ::pclose(pipe);
  check.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return check;
}

// The bytes in a line "Reclaimed N unused clusters (B bytes).", or nothing
// for any other line.
std::optional<std::uint64_t> reclaimedBytes(const std::string& line) {
  unsigned long long clusters = 0, bytes = 0;
  if (std::sscanf(line.c_str(), "Reclaimed %llu unused cluster%*[s] (%llu bytes)", &clusters,
                  &bytes) == 2 ||
      std::sscanf(line.c_str(), "Reclaimed %llu unused cluster (%llu bytes)", &clusters, &bytes) ==
          2) {
    return bytes;
  }
  return std::nullopt;
}

// What fsck.fat prints about any volume: its name, its steps and its tally.
bool ordinaryLine(const std::string& line) {
  static const std::set<std::string> steps = {
      "", "Checking we can access the last sector of the filesystem",
      "FATs differ but appear to be intact.", "  Using first FAT.",
      "Leaving filesystem unchanged."};
  return steps.contains(line) || line.starts_with("fsck.fat ") ||
         (line.find(" files, ") != std::string::npos && line.ends_with(" clusters"));
}

// What fsck.fat found beyond the clusters that no entry names, and the FAT
// copies that differ only there; "" when that is all. Lost clusters of more
// than one file would be more than the largest file holds.
std::string unexpectedFindings(const std::string& output) {
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    if (const auto bytes = reclaimedBytes(line)) {
      if (*bytes > kLargestFile + kClusterBytes) return "too many lost: " + line;
      continue;
    }
    if (!ordinaryLine(line)) return line;
  }
  return "";
}

// Every file the image holds in FK3 is its source whole; one file at the
// most, the one being written, may still be empty.
std::string unexpectedFiles(const fs::path& image, const fs::path& source,
                            const fs::path& unpacked) {
  fs::remove_all(unpacked);
  if (!unpackImage(image, unpacked)) return "the image cannot be read back";
  const fs::path installed = unpacked / "FK3";
  if (!fs::exists(installed)) return "";
  int emptied = 0;
  for (const auto& file : fs::directory_iterator(installed)) {
    const std::string name = file.path().filename().string();
    const std::string want = readFile(source / name);
    const std::string got = readFile(file.path());
    if (got == want) continue;
    if (got.empty() && ++emptied == 1) continue;
    return name + " holds " + std::to_string(got.size()) + " bytes of its " +
           std::to_string(want.size());
  }
  return "";
}

TEST(ImageKilledAtRandom, ChecksCleanButForTheClustersOfTheFileBeingWritten) {
  if (!fatToolsPresent()) GTEST_SKIP() << "needs dosfstools and mtools";
  const std::uint64_t seed = fromEnvironment("FK3_KILL_SEED", 1);
  const std::uint64_t runs = fromEnvironment("FK3_KILL_RUNS", kDefaultRuns);
  std::mt19937_64 random(seed);
  TempDir sandbox{"fk3-kill"};
  const fs::path source = sandbox.path() / "a";
  const fs::path image = sandbox.path() / "c.img";
  makeSource(source, random);

  // How long a whole run takes here, the shortest of three, so that the
  // kills fall inside the runs even when the first run was slowed by a cold
  // cache or a busy machine.
  auto span = microseconds::max();
  for (int whole = 0; whole < 3; ++whole) {
    fs::remove(image);
    ASSERT_TRUE(makeImage(image, kImageKilobytes, 16));
    const auto started = steady_clock::now();
    const pid_t child = startInstall(source, image);
    ASSERT_GT(child, 0);
    int waited = 0;
    ::waitpid(child, &waited, 0);
    span = std::min(span, duration_cast<microseconds>(steady_clock::now() - started));
    ASSERT_TRUE(WIFEXITED(waited) && WEXITSTATUS(waited) == 0) << "the whole run failed";
    ASSERT_EQ(unexpectedFiles(image, source, sandbox.path() / "back"), "");
  }

  int killedRunning = 0;
  int waited = 0;
  for (std::uint64_t run = 0; run < runs; ++run) {
    const auto delay =
        microseconds(std::uniform_int_distribution<std::int64_t>(0, span.count())(random));
    SCOPED_TRACE("FK3_KILL_SEED=" + std::to_string(seed) + ", kill " + std::to_string(run + 1) +
                 " after " + std::to_string(delay.count()) + " us");
    fs::remove(image);
    ASSERT_TRUE(makeImage(image, kImageKilobytes, 16));
    const pid_t child = startInstall(source, image);
    ASSERT_GT(child, 0);
    std::this_thread::sleep_for(delay);
    ::kill(child, SIGKILL);
    ::waitpid(child, &waited, 0);
    if (WIFSIGNALED(waited)) ++killedRunning;

    const Check check = fsck(image);
    EXPECT_EQ(unexpectedFindings(check.output), "") << check.output;
    EXPECT_EQ(unexpectedFiles(image, source, sandbox.path() / "back"), "");
  }
  // The moments fell inside the runs, not after them: most of them, though
  // a loaded machine may stretch a run or the wait before a kill.
  EXPECT_GT(killedRunning, static_cast<int>(runs / 4));
}

}  // namespace
}  // namespace reliability
