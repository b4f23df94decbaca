#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/resource.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>

#include "copy_outcome.h"
#include "program.h"
#include "sandbox.h"

// Host limits that a write meets after the program was told earlier writes
// succeeded: each must end the installation with the error box and 2, and
// the file that did not fit must not stay behind cut short.
namespace reliability {
namespace {

namespace fs = std::filesystem;

const std::string kFresh = "{Enter}{Enter}xx";

struct Layout {
  fs::path source;
  fs::path target;
};

ProgramRun install(const Layout& layout, const fs::path& screen) {
  return runProgram({"--drive", "A=" + layout.source.string() + ",floppy,readonly", "--drive",
                     "C=" + layout.target.string(), "--keys", kFresh},
                    screen);
}

// The first manifest entry (1-based) that the target lacks, 0 when none.
int firstMissing(const fs::path& installed) {
  for (std::size_t i = 0; i < expectedManifest().size(); ++i) {
    if (!fs::exists(installed / expectedManifest()[i])) return static_cast<int>(i + 1);
  }
  return 0;
}

// The program inherits the limit; SIGXFSZ ignored, as a shell's
// `trap '' XFSZ` leaves it, so the limit is a failing write and not the end.
TEST(LateWrite, AFileSizeLimitIsAFullDiskAndTheCutFileGoes) {
  TempDir sandbox{"fk3-rel"};
  const Layout layout{sandbox.path() / "a", sandbox.path() / "c"};
  copySampleDisk(layout.source);
  fs::create_directories(layout.target);
  const Tree source = snapshot(layout.source);

  rlimit saved{};
  ::getrlimit(RLIMIT_FSIZE, &saved);
  rlimit lowered = saved;
  lowered.rlim_cur = 48 * 1024;  // FK.COM, the first file, has 61,440 bytes
  const auto handler = std::signal(SIGXFSZ, SIG_IGN);
  ::setrlimit(RLIMIT_FSIZE, &lowered);
  const ProgramRun run = install(layout, sandbox.path() / "screen.txt");
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, handler);

  EXPECT_EQ(run.status, 2) << run.err;
  EXPECT_EQ(run.reportFault, "");
  EXPECT_EQ(checkErrorBox(run.screen, "Disk is full"), "");
  EXPECT_EQ(checkCopiedUpTo(layout.target / "FK3", layout.source, FailedFile::absent(1)), "");
  EXPECT_EQ(difference(source, snapshot(layout.source)), "");
}

// A real file system that fills up in the middle of the copy.
class SmallTmpfs {
 public:
  SmallTmpfs(const fs::path& at, std::size_t bytes) : at_(at) {
    fs::create_directories(at);
    const std::string options = "size=" + std::to_string(bytes);
    if (::mount("tmpfs", at.c_str(), "tmpfs", 0, options.c_str()) != 0) {
      reason_ = std::string("cannot mount a tmpfs here: ") + std::strerror(errno);
    }
  }
  ~SmallTmpfs() {
    if (reason_.empty()) ::umount2(at_.c_str(), MNT_DETACH);
  }
  SmallTmpfs(const SmallTmpfs&) = delete;
  SmallTmpfs& operator=(const SmallTmpfs&) = delete;
  // Why there is no tmpfs, or "".
  const std::string& reason() const { return reason_; }

 private:
  fs::path at_;
  std::string reason_;
};

TEST(LateWrite, AFullTmpfsIsAFullDiskAndTheCutFileGoes) {
  TempDir sandbox{"fk3-rel"};
  const Layout layout{sandbox.path() / "a", sandbox.path() / "c"};
  copySampleDisk(layout.source);
  // Room for the installer's check of the free space (354 KiB), not for the
  // whole product (405 KiB).
  const SmallTmpfs tmpfs(layout.target, 380 * 1024);
  if (!tmpfs.reason().empty()) GTEST_SKIP() << tmpfs.reason();
  const Tree source = snapshot(layout.source);

  const ProgramRun run = install(layout, sandbox.path() / "screen.txt");

  EXPECT_EQ(run.status, 2) << run.err;
  EXPECT_EQ(run.reportFault, "");
  EXPECT_EQ(checkErrorBox(run.screen, "Disk is full"), "");
  const int failed = firstMissing(layout.target / "FK3");
  ASSERT_GT(failed, 1);
  EXPECT_EQ(checkCopiedUpTo(layout.target / "FK3", layout.source, FailedFile::absent(failed)), "");
  EXPECT_EQ(difference(source, snapshot(layout.source)), "");
}

}  // namespace
}  // namespace reliability
