#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "fat_fixture.h"
#include "pc/kernel/fat/medium_check.h"

// A floppy drive that is a block device says nothing when its disk is
// swapped; the drive reads the disk's first sectors again after a pause.
namespace fat_test {
namespace {

using namespace std::chrono_literals;
using pc::kernel::MediumCheck;
using Clock = std::chrono::steady_clock;

// A device of two marked sectors whose bytes a test changes, counting reads.
struct FakeDisk {
  std::vector<std::uint8_t> bytes = std::vector<std::uint8_t>(4096, 0x11);
  int reads = 0;
  bool failing = false;
  MediumCheck::Reader reader() {
    return [this](std::uint64_t offset, std::span<std::uint8_t> out) {
      ++reads;
      if (failing) return false;
      std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(offset), out.size(), out.begin());
      return true;
    };
  }
};

TEST(MediumCheck, LooksAtTheDiskOnlyAfterTwoQuietSecondsAndSeesAnyChange) {
  struct Case {
    const char* what;
    Clock::duration quiet;
    std::size_t changedAt;  // an offset into the device, or none
    bool failing;
    int reads;  // both marked sectors, each once
    bool changed;
  };
  constexpr std::size_t kNone = ~std::size_t{0};
  const Case cases[] = {
      {"within two seconds nothing is read", 1999ms, 0, false, 0, false},
      {"the same disk after a pause", 2s, kNone, false, 2, false},
      {"another first sector", 2s, 511, false, 2, true},
      {"another boot sector in the partition", 5s, 2048 + 3, false, 2, true},
      {"a byte outside the marked sectors", 2s, 1024, false, 2, false},
      {"a disk that cannot be read", 2s, kNone, true, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Clock::time_point now{};
    FakeDisk disk;
    MediumCheck check([&] { return now; }, {2048, 0}, 512);
    ASSERT_TRUE(check.take(disk.reader()));
    disk.reads = 0;
    if (c.changedAt != kNone) disk.bytes[c.changedAt] ^= 0xFF;
    disk.failing = c.failing;
    now += c.quiet;
    EXPECT_EQ(check.changed(disk.reader()), c.changed);
    EXPECT_EQ(disk.reads, c.reads);
    // The check was a transfer: right after it nothing is read again.
    disk.reads = 0;
    now += 1s;
    check.changed(disk.reader());
    EXPECT_EQ(disk.reads, c.quiet >= 2s ? 0 : 2);
  }
}

TEST(MediumCheck, EveryTransferPutsTheNextLookOff) {
  Clock::time_point now{};
  FakeDisk disk;
  MediumCheck check([&] { return now; }, {0}, 512);
  ASSERT_TRUE(check.take(disk.reader()));
  disk.reads = 0;
  // A copy going on, a transfer each second, for a minute.
  for (int i = 0; i < 60; ++i) {
    now += 1s;
    EXPECT_FALSE(check.changed(disk.reader()));
    check.transferred();
  }
  EXPECT_EQ(disk.reads, 0);
}

TEST(MediumCheck, TheDrivesOwnWriteOfAMarkedSectorIsNoSwap) {
  Clock::time_point now{};
  FakeDisk disk;
  MediumCheck check([&] { return now; }, {0, 512}, 512);
  ASSERT_TRUE(check.take(disk.reader()));
  // A write across the end of the first marked sector into the second.
  const std::vector<std::uint8_t> data(64, 0x22);
  std::copy(data.begin(), data.end(), disk.bytes.begin() + 500);
  check.wrote(500, data);
  now += 3s;
  EXPECT_FALSE(check.changed(disk.reader()));
  disk.bytes[520] = 0x33;
  now += 3s;
  EXPECT_TRUE(check.changed(disk.reader()));
}

// A loop device over an image file, as a floppy drive with its disk; the
// disk is swapped by writing another image over the file in place.
class FloppyDevice : public FatTest {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "loop devices can only be set up as root";
    if (!fs::exists("/dev/loop-control") || tool("command -v losetup mkfs.fat mcopy").status != 0) {
      GTEST_SKIP() << "no loop devices (/dev/loop-control), losetup, dosfstools or mtools";
    }
    makeImage("first.img", 1440, "-i 11111111");
    put("first.img", "OLD.TXT", std::string(3000, 'o'));
    makeImage("second.img", 720, "-i 22222222");
    put("second.img", "NEW.TXT", std::string(5000, 'n'));
    fs::copy_file(path("first.img"), path("drive.img"));
    const ToolRun run = tool("losetup -f --show drive.img");
    ASSERT_EQ(run.status, 0) << run.output;
    device_ = run.output.substr(0, run.output.find('\n'));
  }
  void TearDown() override {
    if (!device_.empty()) tool("losetup -d " + device_);
  }

  void swapDisk() {
    std::fstream f(path("drive.img"), std::ios::binary | std::ios::in | std::ios::out);
    f << readHost(path("second.img"));
  }

  std::string device_;
};

TEST_F(FloppyDevice, ASwappedDiskIsReadAfterAPauseAndFilesOpenOnTheOldOneFail) {
  Clock::time_point now{};
  pc::kernel::DriveOptions options;
  options.path = device_;
  options.floppy = true;
  options.readOnly = true;
  pc::kernel::FatDrive drive(options, {}, [&] { return now; });
  std::unique_ptr<pc::kernel::File> old;
  pc::kernel::DirEntry entry;
  ASSERT_TRUE(drive.open({"OLD.TXT"}, pc::kernel::Access::read, old, entry).ok());

  swapDisk();
  now += 2s;
  EXPECT_TRUE(drive.stat({"NEW.TXT"}, entry).ok());
  EXPECT_EQ(entry.size, 5000u);
  pc::DiskFigures figures;
  ASSERT_TRUE(drive.figures(figures).ok());
  EXPECT_LT(figures.totalClusters * figures.sectorsPerCluster, 1440u) << "read as a 1440K disk";
  std::array<std::uint8_t, 16> buffer{};
  std::uint32_t count = 0;
  const pc::kernel::Status read = old->read(buffer, count);
  EXPECT_EQ(read.kind, pc::kernel::Status::Kind::device);
  EXPECT_EQ(read.code, pc::device::notReady);
}

TEST_F(FloppyDevice, AnOpenFileOnASwappedDiskFailsWithoutAnyRequestByName) {
  Clock::time_point now{};
  pc::kernel::DriveOptions options;
  options.path = device_;
  options.floppy = true;
  pc::kernel::FatDrive drive(options, {}, [&] { return now; });
  std::unique_ptr<pc::kernel::File> old;
  pc::kernel::DirEntry entry;
  ASSERT_TRUE(drive.open({"OLD.TXT"}, pc::kernel::Access::readWrite, old, entry).ok());
  swapDisk();
  now += 2s;
  const std::vector<std::uint8_t> data(100, 'x');
  std::uint32_t count = 0;
  EXPECT_EQ(old->write(data, count).code, pc::device::notReady);
  EXPECT_EQ(readHost(path("drive.img")).substr(0, 720 * 1024), readHost(path("second.img")))
      << "the new disk was written through the old one's FAT";
}

}  // namespace
}  // namespace fat_test
