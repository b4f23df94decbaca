#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "fat_fixture.h"

// Another process may put anything at an image path at any moment; the
// drive looks at the path again whenever it is asked whether a disk is in.
namespace fat_test {
namespace {

// Makes `name` the path's entry in one step, as `mv` over it would.
void putAt(const fs::path& name, const fs::path& path) {
  const fs::path staged = path.string() + ".new";
  ::unlink(staged.c_str());
  if (::link(name.c_str(), staged.c_str()) == 0) ::rename(staged.c_str(), path.c_str());
}

TEST(FatSwap, AFifoPutAtTheImagePathAtAnyMomentNeverHangsTheDrive) {
  TempDir dir;
  if (shell(dir.path(), "mkfs.fat -C disk.img 360").status != 0) {
    GTEST_SKIP() << "dosfstools is not installed";
  }
  const fs::path disk = dir.path() / "disk.img";
  const fs::path fifo = dir.path() / "pipe";
  const fs::path path = dir.path() / "A.IMG";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  putAt(disk, path);

  // A write-protected floppy is opened for reading, which on a FIFO without
  // a writer would wait for one.
  pc::kernel::DriveOptions options;
  options.path = path;
  options.floppy = true;
  options.readOnly = true;
  pc::kernel::FatDrive drive(options);

  std::atomic<bool> stop{false};
  std::atomic<bool> done{false};
  std::thread asker([&] {
    while (!stop) drive.ready();
    done = true;
  });
  for (int i = 0; i < 5000; ++i) {
    putAt(fifo, path);
    putAt(disk, path);
  }
  stop = true;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (!done && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  const bool hung = !done;
  // Lets a drive that waits in open() go on, so the test can end.
  while (!done) {
    const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    if (writer >= 0) ::close(writer);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  asker.join();
  EXPECT_FALSE(hung) << "the drive waited in the open of a FIFO";
}

}  // namespace
}  // namespace fat_test
