#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "installer_run.h"
#include "test_support/loop_device.h"

// Two runs at once on one drive, as two processes.
namespace e2e {
namespace {

namespace fs = std::filesystem;
using test_support::LoopDevice;
using test_support::whyNoLoopDevices;

// A run that is held in the middle of its installation, its drives locked:
// its trace goes into a FIFO that is not read, so it stops at the first
// full pipe until finish() reads the rest.
class HeldRun {
 public:
  HeldRun(std::vector<std::string> arguments, const fs::path& scratch) {
    const fs::path fifo = scratch / "held.fifo";
    fs::remove(fifo);
    if (mkfifo(fifo.c_str(), 0600) != 0) throw std::runtime_error("mkfifo failed");
    // Opened first, without waiting, so the run's open of the FIFO does not wait either.
    reader_ = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    std::vector<std::string> argv = {programPath().string()};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    argv.insert(argv.end(), {"--trace", fifo.string()});
    std::vector<char*> args;
    for (auto& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
  }

  ~HeldRun() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    ::close(reader_);
  }

  // Whether the run has written trace lines, so it holds its drives and
  // cannot end before finish().
  bool heldAtWork() {
    for (int i = 0; i < 1000; ++i) {
      int waiting = 0;
      if (::ioctl(reader_, FIONREAD, &waiting) == 0 && waiting > 0) return true;
      if (::waitpid(pid_, nullptr, WNOHANG) == pid_) {
        pid_ = 0;
        return false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

  // Lets the run go on to its end; its exit status.
  int finish() {
    ::fcntl(reader_, F_SETFL, 0);
    char buffer[65536];
    while (::read(reader_, buffer, sizeof buffer) > 0) {
    }
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = 0;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  pid_t pid() const { return pid_; }

 private:
  int reader_ = -1;
  pid_t pid_ = 0;
};

class TwoRuns : public InstallerRun {
 protected:
  std::vector<std::string> installOnto(const fs::path& target) const {
    return {"--drive", "A=" + disk.string() + ",floppy,readonly",
            "--drive", "C=" + target.string(),
            "--keys",  "{Enter}{Enter}{Enter}{Enter}"};
  }
};

TEST_F(TwoRuns, ASecondRunIntoTheSameDirectoryIsRefusedWhileTheFirstRuns) {
  HeldRun first(installOnto(c), scratch);
  ASSERT_TRUE(first.heldAtWork());

  const Outcome second = runProgram(installOnto(c), scratch);
  EXPECT_EQ(second.status, 66);
  EXPECT_NE(second.err.find("drive C: " + c.string() + ": in use by another run (process " +
                            std::to_string(first.pid()) + ")"),
            std::string::npos)
      << second.err;

  // Reading the same product disk, write-protected, is no conflict.
  const fs::path other = temp.path() / "other";
  fs::create_directory(other);
  EXPECT_EQ(runProgram(installOnto(other), scratch).status, 0);

  EXPECT_EQ(first.finish(), 0);
  for (const std::string& name : expectedManifest()) EXPECT_TRUE(copied(c / "FK3", name)) << name;
  std::vector<std::string> again = installOnto(c);
  again.back() = "{Enter}Y{Enter}{Enter}{Enter}";  // the installed directory is there now
  EXPECT_EQ(runProgram(again, scratch).status, 0) << "the lock ends with the run";
}

TEST_F(TwoRuns, ASecondRunIntoTheSameImageIsRefusedWhileTheFirstRuns) {
  const fs::path image = temp.path() / "hd.img";
  if (std::system(("mkfs.fat -C '" + image.string() + "' 2048 >/dev/null 2>&1").c_str()) != 0) {
    GTEST_SKIP() << "dosfstools is not installed";
  }
  HeldRun first(installOnto(image), scratch);
  ASSERT_TRUE(first.heldAtWork());
  const Outcome second = runProgram(installOnto(image), scratch);
  EXPECT_EQ(second.status, 66);
  EXPECT_NE(second.err.find("drive C: " + image.string() + ": in use"), std::string::npos)
      << second.err;
  EXPECT_EQ(first.finish(), 0);
}

// A drive whose directory holds, or lies inside, a directory or image that
// another run uses is that run's disk: a writer keeps out every other run
// on it, in whichever order the two start, and readers share it. Unlocked,
// a run into the directory above another's target ends with 0, having
// written into the directory the other run installs into.
TEST_F(TwoRuns, ADriveInsideAnotherRunsDriveIsTheSameDisk) {
  // A product disk that holds a directory and an image, beside a directory
  // of its own.
  const fs::path outer = temp.path() / "outer";
  const fs::path inner = outer / "inner";
  const fs::path beside = outer / "beside";
  const fs::path image = outer / "hd.img";
  const fs::path elsewhere = temp.path() / "elsewhere";
  bool images = false;
  const auto freshTree = [&] {
    for (const fs::path& dir : {outer, elsewhere}) fs::remove_all(dir);
    fs::copy(disk, outer, fs::copy_options::recursive);
    for (const fs::path& dir : {inner, beside, elsewhere}) fs::create_directory(dir);
    images =
        std::system(("mkfs.fat -C '" + image.string() + "' 2048 >/dev/null 2>&1").c_str()) == 0;
  };
  using Arguments = std::vector<std::string>;
  const auto install = [&](const fs::path& target) { return installOnto(target); };
  // The directory read as the product disk, the files copied elsewhere.
  const auto read = [&](const fs::path& product) -> Arguments {
    return {"--drive", "A=" + product.string() + ",floppy,readonly",
            "--drive", "C=" + elsewhere.string(),
            "--keys",  "{Enter}{Enter}{Enter}{Enter}"};
  };
  const auto verify = [&](const fs::path& target) -> Arguments {
    return {"--drive",  "A=" + disk.string() + ",floppy,readonly",
            "--drive",  "C=" + target.string(),
            "--verify", "C:\\FK3"};
  };
  struct Case {
    std::string what;
    Arguments first;      // held at work
    Arguments second;     // run to its end meanwhile
    int status;           // of the second
    std::string refused;  // the drive the refusal names
    bool image = false;
  };
  const Case cases[] = {
      {"install above, then inside", install(outer), install(inner), 66,
       "drive C: " + inner.string()},
      {"install inside, then above", install(inner), install(outer), 66,
       "drive C: " + outer.string()},
      {"install above, then an image inside", install(outer), install(image), 66,
       "drive C: " + image.string(), true},
      {"an image inside, then install above", install(image), install(outer), 66,
       "drive C: " + outer.string(), true},
      {"read above, then install inside", read(outer), install(inner), 66,
       "drive C: " + inner.string()},
      {"install inside, then read above", install(inner), read(outer), 66,
       "drive A: " + outer.string()},
      {"install inside, then verify above", install(inner), verify(outer), 66,
       "drive C: " + outer.string()},
      {"install above, then verify inside", install(outer), verify(inner), 66,
       "drive C: " + inner.string()},
      {"side by side", install(inner), install(beside), 0, ""},
      {"read above, verify inside: two readers", read(outer), verify(inner), 1, ""},
  };
  for (const Case& pair : cases) {
    SCOPED_TRACE(pair.what);
    freshTree();
    if (pair.image && !images) continue;  // dosfstools is not installed
    HeldRun held(pair.first, scratch);
    ASSERT_TRUE(held.heldAtWork());
    const Outcome second = runProgramAsGiven(pair.second, scratch);
    EXPECT_EQ(second.status, pair.status) << second.err;
    if (!pair.refused.empty()) {
      EXPECT_NE(second.err.find(pair.refused + ": in use by another run (process " +
                                std::to_string(held.pid()) + ")"),
                std::string::npos)
          << second.err;
    }
    EXPECT_EQ(held.finish(), 0);
  }
}

TEST_F(TwoRuns, OneRunWhoseDrivesShareADirectoryDoesNotRefuseItself) {
  const fs::path image = temp.path() / "hd.img";
  const bool images =
      std::system(("mkfs.fat -C '" + image.string() + "' 2048 >/dev/null 2>&1").c_str()) == 0;
  const fs::path link = temp.path() / "link";
  fs::create_directory_symlink(c, link);
  const fs::path inner = c / "inner";
  fs::create_directory(inner);
  std::vector<std::vector<std::string>> runs = {
      {"--drive", "A=" + c.string() + ",floppy", "--drive", "C=" + c.string()},
      {"--drive", "A=" + link.string() + ",floppy,readonly", "--drive", "C=" + c.string()},
      // One drive inside the other, whichever of the two is written.
      {"--drive", "A=" + inner.string() + ",floppy,readonly", "--drive", "C=" + c.string()},
      {"--drive", "A=" + c.string() + ",floppy,readonly", "--drive", "C=" + inner.string()},
      {"--drive", "A=" + (link / "inner").string() + ",floppy,readonly", "--drive",
       "C=" + link.string()},
  };
  if (images) {
    runs.push_back(
        {"--drive", "A=" + image.string() + ",floppy,readonly", "--drive", "C=" + image.string()});
  }
  for (std::vector<std::string> run : runs) {
    SCOPED_TRACE(run[1]);
    run.insert(run.end(), {"--keys", "{Esc}"});
    const Outcome o = runProgram(run, scratch);
    EXPECT_EQ(o.status, 3) << o.err;
  }
}

// A loop device's bytes are those of the file behind it: a run on the
// device and a run on the file, or on another loop device over it, write
// one disk, whatever each calls it. Unlocked, both end with 0 and leave
// directories that share clusters.
TEST_F(TwoRuns, ALoopDeviceAndTheFileBehindItAreOneDisk) {
  if (const auto why = whyNoLoopDevices()) GTEST_SKIP() << *why;
  const fs::path image = temp.path() / "hd.img";
  { std::ofstream{image}; }
  fs::resize_file(image, 2048 * 1024);
  // In place, so that the loop devices stay over the file.
  const auto format = [&] {
    return std::system(("mkfs.fat '" + image.string() + "' >/dev/null 2>&1").c_str()) == 0;
  };
  if (!format()) GTEST_SKIP() << "dosfstools is not installed";
  const LoopDevice one(image);
  const LoopDevice two(image);
  ASSERT_TRUE(one.attached() && two.attached()) << "losetup gave no loop device";
  const fs::path named[][2] = {{one.path(), image}, {image, one.path()}, {one.path(), two.path()}};
  for (const auto& [first, second] : named) {
    SCOPED_TRACE(first.string() + " then " + second.string());
    HeldRun held(installOnto(first), scratch);
    ASSERT_TRUE(held.heldAtWork());
    const Outcome refused = runProgram(installOnto(second), scratch);
    EXPECT_EQ(refused.status, 66);
    EXPECT_NE(refused.err.find("drive C: " + second.string() + ": in use by another run"),
              std::string::npos)
        << refused.err;
    EXPECT_EQ(held.finish(), 0);
    EXPECT_EQ(std::system(("fsck.fat -n '" + image.string() + "' >/dev/null 2>&1").c_str()), 0);
    ASSERT_TRUE(format());
  }
}

}  // namespace
}  // namespace e2e
