// Below the handle calls: the FAT drive and the volume driven directly, with
// positions, cuts and failures that the handle functions reach only rarely.

#include <fcntl.h>
#include <unistd.h>

#include <map>
#include <random>

#include "pc/kernel/fat/fat_drive.h"
#include "pc/kernel/fat/fat_geometry.h"
#include "pc/kernel/fat/fat_image.h"
#include "pc/kernel/fat/fat_volume.h"

#include "fat_fixture.h"

namespace fat_test {
namespace {

using FatVolumeTest = FatTest;

// Below the handle calls: a seek past the end leaves zeros, not old
// sectors, and a cut or extension moves the clusters with the size.
TEST_F(FatVolumeTest, GapsAreZeroedAndTruncationFreesClusters) {
  must("mformat -C -f 720 -i a.img ::");
  put("a.img", "OLD.BIN", std::string(8000, '\xAA'));
  must("mdel -i a.img ::OLD.BIN");
  pc::kernel::DriveOptions options;
  options.path = path("a.img");
  pc::kernel::FatDrive drive(options, [] { return pc::Stamp{0, 0x21}; });
  std::unique_ptr<pc::kernel::File> file;
  pc::kernel::DirEntry entry;
  ASSERT_TRUE(drive.create({"GAP.BIN"}, 0x20, file, entry).ok());
  file->seek(6000);
  std::uint32_t count = 0;
  const std::vector<std::uint8_t> tail = {'e', 'n', 'd'};
  ASSERT_TRUE(file->write(tail, count).ok());
  EXPECT_EQ(file->size(), 6003u);
  file->seek(1500);
  ASSERT_TRUE(file->truncate().ok());
  file->seek(2500);
  ASSERT_TRUE(file->truncate().ok());
  ASSERT_TRUE(file->close(std::nullopt).ok());
  EXPECT_TRUE(mtype("a.img", "GAP.BIN") == std::string(2500, '\0'));
  expectClean("a.img");
}

// Creates, rewrites inside and past the end, cuts, deletes and new
// directories in a random order, on volumes whose FAT12 entries straddle
// sectors, whose clusters are one sector or several, and one small enough
// to fill up: what mtools reads back is what was written, and fsck.fat
// finds nothing.
TEST_F(FatVolumeTest, RandomChangesReadBackWithMtools) {
  const char* const makes[] = {"mformat -C -f 1440 -i r.img ::", "mformat -C -f 160 -i r.img ::",
                               "mkfs.fat -C -F 16 -s 1 r.img 8192",
                               "mkfs.fat -C -F 12 -S 1024 -s 2 r.img 3000"};
  for (unsigned seed = 0; seed < std::size(makes); ++seed) {
    SCOPED_TRACE(makes[seed]);
    fs::remove(path("r.img"));
    must(makes[seed]);
    pc::kernel::DriveOptions options;
    options.path = path("r.img");
    pc::kernel::FatDrive drive(options, [] { return pc::Stamp{0, 0x21}; });
    std::mt19937 random(seed);
    const auto below = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
    std::map<std::string, std::string> files;  // "DIR/NAME" as mtools names them
    std::vector<std::string> directories = {""};
    for (int step = 0; step < 150; ++step) {
      if (below(12) == 0 && directories.size() < 4) {
        const std::string made = "D" + std::to_string(step);
        if (drive.makeDirectory({made}).ok()) directories.push_back(made);
        continue;
      }
      const std::string& directory = directories[below(directories.size())];
      const std::string name = "F" + std::to_string(below(30)) + ".BIN";
      const pc::kernel::Path where =
          directory.empty() ? pc::kernel::Path{name} : pc::kernel::Path{directory, name};
      const std::string key = directory + "/" + name;
      const bool exists = files.contains(key);
      if (exists && below(4) == 0) {
        ASSERT_TRUE(drive.remove(where).ok());
        files.erase(key);
        continue;
      }
      std::unique_ptr<pc::kernel::File> file;
      pc::kernel::DirEntry entry;
      if (!exists || below(2) == 0) {
        // A full root refuses a new entry; that is the disk's answer, not a fault.
        if (!drive.create(where, pc::attr::archive, file, entry).ok()) continue;
        files[key].clear();
      } else {
        ASSERT_TRUE(drive.open(where, pc::kernel::Access::readWrite, file, entry).ok());
      }
      std::string& data = files[key];
      for (std::size_t change = below(4); change < 4; ++change) {
        const auto at = static_cast<std::uint32_t>(below(data.size() + 3000));
        file->seek(at);
        if (below(8) == 0) {
          const pc::kernel::Status cut = file->truncate();
          // Extending a file is all or nothing; a full disk refuses it.
          if (!cut.ok()) {
            ASSERT_GT(at, data.size());
            continue;
          }
          data.resize(at, '\0');
          continue;
        }
        std::vector<std::uint8_t> bytes(below(9000));
        for (std::uint8_t& byte : bytes) byte = static_cast<std::uint8_t>(random());
        std::uint32_t count = 0;
        ASSERT_TRUE(file->write(bytes, count).ok());
        if (count == 0) continue;
        if (data.size() < at + count) data.resize(at + count, '\0');
        std::copy_n(bytes.begin(), count, data.begin() + at);
        ASSERT_EQ(file->size(), data.size());
      }
      ASSERT_TRUE(file->close(std::nullopt).ok());
    }
    expectClean("r.img");
    for (const auto& [key, data] : files) {
      EXPECT_TRUE(mtype("r.img", key) == data) << key;
    }
  }
}

// A commit whose FAT cannot be written fails and keeps the file as it was
// in memory: retried, the file is then whole on the disk; given up, its
// clusters are let go and the file stays empty. Either way no entry names a
// cluster that the FAT on the disk does not hold. The image is addressed in
// 4 KiB blocks, so a cluster is written whole while a 512-byte FAT sector
// needs its block read first; for the failure the descriptor is made
// write-only.
TEST_F(FatVolumeTest, AFatThatCannotBeWrittenLeavesNoEntryNamingItsClusters) {
  for (const bool retry : {true, false}) {
    SCOPED_TRACE(retry ? "retry" : "fail");
    fs::remove(path("r.img"));
    must("mkfs.fat -C -F 16 -s 8 r.img 20480");
    const int readWrite = ::open(path("r.img").c_str(), O_RDWR | O_CLOEXEC);
    const int writeOnly = ::open(path("r.img").c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(readWrite, 0);
    ASSERT_GE(writeOnly, 0);
    const int fd = ::dup(readWrite);
    auto image = std::make_shared<pc::kernel::FatImage>(fd, true, 4096);
    const auto location = pc::kernel::locateVolume(
        [&](std::uint64_t at, std::span<std::uint8_t> buffer) {
          return image->readRaw(at, buffer);
        },
        fs::file_size(path("r.img")));
    ASSERT_TRUE(location);
    ASSERT_EQ(location->geometry.firstDataSector * 512 % 4096, 0u);
    pc::kernel::FatVolume volume(image, *location, 1);
    ASSERT_TRUE(volume.load().ok());
    const pc::Stamp now{0, 0x21};
    std::shared_ptr<pc::kernel::FatNode> node;
    pc::kernel::DirEntry entry;
    ASSERT_TRUE(volume.create({"NEW.BIN"}, pc::attr::archive, now, node, entry).ok());

    const std::string data = content(4096, 'w');
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(data.data()),
                                              data.size());
    std::uint32_t count = 0;
    ASSERT_EQ(::dup2(writeOnly, fd), fd);
    ASSERT_TRUE(volume.write(*node, 0, bytes, now, count).ok());
    EXPECT_EQ(count, data.size());
    const pc::kernel::Status failed = volume.commit(*node, now);
    EXPECT_EQ(failed.kind, pc::kernel::Status::Kind::device);
    EXPECT_EQ(failed.area, pc::kernel::Area::fat);
    ASSERT_EQ(::dup2(readWrite, fd), fd);
    if (!retry) volume.giveBack(*node);
    ASSERT_TRUE(volume.commit(*node, now).ok());
    ::close(readWrite);
    ::close(writeOnly);
    expectClean("r.img");
    EXPECT_TRUE(mtype("r.img", "NEW.BIN") == (retry ? data : ""));
  }
}

}  // namespace
}  // namespace fat_test
