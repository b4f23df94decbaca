#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <thread>

#include "floppy_image_run.h"
#include "test_support/loop_device.h"

// Installing from and onto block devices: loop devices over FAT images made
// with dosfstools and mtools. Needs root and a kernel with loop devices.
namespace e2e {
namespace {

namespace fs = std::filesystem;
using test_support::LoopDevice;
using test_support::whyNoLoopDevices;

class BlockDeviceInstall : public FloppyImageRun {
 protected:
  void SetUp() override {
    if (const auto why = whyNoLoopDevices()) GTEST_SKIP() << *why;
    FloppyImageRun::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    hardDisk = temp.path() / "C.IMG";
    ASSERT_EQ(shell("mkfs.fat -F 16 -C " + quoted(hardDisk) + " 16384"), 0);
  }

  // Skips the test when the kernel will not give a device.
  std::unique_ptr<LoopDevice> attach(const fs::path& image, const std::string& options) {
    auto device = std::make_unique<LoopDevice>(image, options);
    if (!device->attached()) {
      ADD_FAILURE() << "losetup " << options << " " << image << " gave no loop device";
    }
    return device;
  }

  Outcome install(const std::string& a, const std::string& c, const std::string& keys) {
    return runProgram({"--drive", "A=" + a, "--drive", "C=" + c, "--keys", keys}, temp.path());
  }

  fs::path hardDisk;
};

// A device with 4096-byte blocks opened with O_DIRECT takes only whole,
// aligned blocks, while the FAT driver asks for 512-byte sectors and parts
// of them.
TEST_F(BlockDeviceInstall, From720KFloppyOntoAHardDiskBothOnLoopDevices) {
  for (const char* blockSize : {"512", "4096"}) {
    SCOPED_TRACE(std::string("logical block size ") + blockSize);
    ASSERT_EQ(shell("mkfs.fat -F 16 -C " + quoted(hardDisk) + ".new 16384 && mv " +
                    quoted(hardDisk) + ".new " + quoted(hardDisk)),
              0);
    const std::string options = std::string("-b ") + blockSize;
    const auto a = attach(floppy, options);
    const auto c = attach(hardDisk, options);
    if (!a->attached() || !c->attached()) return;
    const Outcome o = install(a->path().string() + ",floppy,readonly", c->path().string(),
                              "{Enter}{Enter}{Enter}x");
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.screen.row(15).find("Unable"), std::string::npos) << o.screen.row(15);
    EXPECT_TRUE(shell("fsck.fat -n " + quoted(hardDisk)) == 0);
    for (const char* name : {"FK.COM", "FK3FULL.RPT", "README.DOC", "WAIT.COM"}) {
      EXPECT_TRUE(copiedFile(hardDisk, name) == readFile(sampleDiskPath() / name)) << name;
    }
  }
}

TEST_F(BlockDeviceInstall, AReadOnlyDeviceIsReadAndIsAWriteProtectedDisk) {
  const auto a = attach(floppy, "-r");
  const auto c = attach(hardDisk, "-r");
  if (!a->attached() || !c->attached()) return;
  const std::string before = readFile(hardDisk);

  // Without "readonly" the drive may be written, but the device cannot be:
  // it is still read, and the target's directory cannot be made on it.
  const fs::path directory = temp.path() / "hd";
  fs::create_directory(directory);
  const Outcome fromDevice =
      install(a->path().string() + ",floppy", directory.string(), "{Enter}{Enter}{Enter}x");
  EXPECT_EQ(fromDevice.status, 0) << fromDevice.err;
  EXPECT_TRUE(readFile(directory / "FK3" / "FK.COM") == readFile(sampleDiskPath() / "FK.COM"));

  const Outcome ontoDevice =
      install(sampleDiskPath().string() + ",floppy,readonly", c->path().string(), "{Enter}x{Esc}");
  EXPECT_EQ(ontoDevice.status, 3) << ontoDevice.err;
  EXPECT_TRUE(readFile(hardDisk) == before) << "the read-only device was written";
}

TEST_F(BlockDeviceInstall, ADeviceClaimedByAnotherProgramIsOnlyRead) {
  const auto c = attach(hardDisk, "");
  if (!c->attached()) return;
  const std::string before = readFile(hardDisk);
  // As the host does for a mounted file system.
  const int claim = ::open(c->path().c_str(), O_RDWR | O_EXCL | O_CLOEXEC);
  ASSERT_GE(claim, 0) << std::strerror(errno);
  const Outcome o =
      install(sampleDiskPath().string() + ",floppy,readonly", c->path().string(), "{Enter}x{Esc}");
  ::close(claim);
  EXPECT_EQ(o.status, 3) << o.err;
  EXPECT_TRUE(readFile(hardDisk) == before) << "a claimed device was written";
}

TEST_F(BlockDeviceInstall, ADeviceWithNoMediumIsADriveWithoutADisk) {
  // A loop device over an empty file has no sectors at all, as a drive with
  // no disk in it reports no medium: the installer asks for its disk.
  const fs::path empty = temp.path() / "EMPTY.IMG";
  { std::ofstream{empty}; }
  const auto a = attach(empty, "");
  if (!a->attached()) return;
  const fs::path directory = temp.path() / "hd";
  fs::create_directory(directory);
  // Every key at the prompt finds the drive still empty and asks again.
  const Outcome o = install(a->path().string() + ",floppy", directory.string(), "{Enter}{Enter}xx");
  EXPECT_EQ(o.status, 65) << o.err;
  EXPECT_EQ(o.screen.row(6),
            "     Insert the FolioKeeperSuite 3 disk in Drive A: and Press a key...");
  EXPECT_FALSE(fs::exists(directory / "FK3" / "FK.COM"));
}

// A sound FIFO that holds a run at its first tone: the pipe is made as
// small as it can be and filled but for room for the WAV header, so the
// run's write of the tone waits until release() reads the pipe to its end.
class ToneHold {
 public:
  explicit ToneHold(const fs::path& fifo) {
    if (::mkfifo(fifo.c_str(), 0600) != 0) return;
    reader_ = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (reader_ < 0) return;
    const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (writer < 0) return;
    capacity_ = ::fcntl(writer, F_SETPIPE_SZ, 4096);
    const std::string filler(static_cast<std::size_t>(capacity_ > 64 ? capacity_ - 64 : 0), '\0');
    const bool filled =
        ::write(writer, filler.data(), filler.size()) == static_cast<ssize_t>(filler.size());
    ::close(writer);
    if (!filled) capacity_ = -1;
  }
  ~ToneHold() {
    if (reader_ >= 0) ::close(reader_);
  }
  ToneHold(const ToneHold&) = delete;
  ToneHold& operator=(const ToneHold&) = delete;

  bool ready() const { return reader_ >= 0 && capacity_ > 64; }
  // Whether a run (a child of this process) waits within `limit` to write
  // into a full pipe: it is in its tone.
  static bool held(std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
      for (const auto& process : fs::directory_iterator("/proc")) {
        // The parent's id is the second field after the name in brackets.
        const std::string stat = test_support::readFileIfAny(process.path() / "stat");
        const auto name = stat.rfind(')');
        int parent = 0;
        if (name == std::string::npos ||
            std::sscanf(stat.c_str() + name + 1, " %*c %d", &parent) != 1 || parent != ::getpid()) {
          continue;
        }
        if (test_support::readFileIfAny(process.path() / "wchan").find("pipe_write") !=
            std::string::npos) {
          return true;
        }
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
  // Reads until the run closes the FIFO at its end.
  void release() {
    ::fcntl(reader_, F_SETFL, 0);
    std::array<char, 65536> buffer{};
    while (::read(reader_, buffer.data(), buffer.size()) > 0) {
    }
  }

 private:
  int reader_ = -1;
  int capacity_ = -1;
};

// A floppy drive tells nothing when its disk is swapped. With a wrong disk
// in the drive the installer finds no file, sounds its alert and asks for
// the disk again; the right disk put in while it asks must be read as a new
// disk, not through the FAT and geometry of the wrong one.
TEST_F(BlockDeviceInstall, ADiskSwappedAtThePromptIsReadAsANewDisk) {
  const fs::path wrong = temp.path() / "WRONG.IMG";
  ASSERT_EQ(shell("mkfs.fat -C " + quoted(wrong) + " 720 && printf 'not the product' >" +
                  quoted(temp.path() / "OTHER.TXT") + " && mcopy -i " + quoted(wrong) + " " +
                  quoted(temp.path() / "OTHER.TXT") + " ::/"),
            0);
  const fs::path inDrive = temp.path() / "DRIVE.IMG";
  fs::copy_file(wrong, inDrive);
  const auto a = attach(inDrive, "");
  if (!a->attached()) return;
  ToneHold hold(temp.path() / "sound.fifo");
  ASSERT_TRUE(hold.ready()) << "the sound FIFO could not be set up";
  const fs::path directory = temp.path() / "hd";
  fs::create_directory(directory);

  // Enter, Enter, a key at the prompt: the wrong disk, the alert (held), the
  // prompt again, a key with the right disk in, and a key at the end.
  Outcome o;
  std::thread run([&] {
    o = runProgram({"--drive", "A=" + a->path().string() + ",floppy,readonly", "--drive",
                    "C=" + directory.string(), "--sound",
                    "wav:" + (temp.path() / "sound.fifo").string(), "--keys", "{Enter}{Enter}xxx"},
                   temp.path());
  });
  const bool held = ToneHold::held(std::chrono::seconds(20));
  if (held) {
    // The disk is swapped in place, as in a drive: the device stays the same.
    std::ofstream(inDrive, std::ios::binary | std::ios::in | std::ios::out) << readFile(floppy);
    // A person takes longer than the two seconds in which the drive takes
    // its disk to be the same.
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
  }
  hold.release();
  run.join();
  ASSERT_TRUE(held) << "the run did not sound its alert: " << o.err;
  ASSERT_EQ(o.status, 0) << o.err << o.screen.row(6);
  for (const std::string& name : expectedManifest()) {
    EXPECT_TRUE(readFile(directory / "FK3" / name) == readFile(sampleDiskPath() / name)) << name;
  }
}

}  // namespace
}  // namespace e2e
