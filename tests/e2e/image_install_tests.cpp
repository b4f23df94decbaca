#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "floppy_image_run.h"

// Installing from and onto FAT disk images, made here with dosfstools and
// mtools and checked afterwards with the same tools.
namespace e2e {
namespace {

namespace fs = std::filesystem;

class ImageInstall : public FloppyImageRun {
 protected:
  fs::path makeTarget(const std::string& formatOptions, int kilobytes) {
    const fs::path image = temp.path() / "C.IMG";
    fs::remove(image);
    EXPECT_EQ(shell("mkfs.fat " + formatOptions + " -C " + quoted(image) + " " +
                    std::to_string(kilobytes)),
              0);
    return image;
  }

  Outcome install(const fs::path& target, const std::string& keys) {
    return runProgram({"--drive", "A=" + floppy.string() + ",floppy,readonly", "--drive",
                       "C=" + target.string(), "--keys", keys},
                      temp.path());
  }

  static bool clean(const fs::path& image) { return shell("fsck.fat -n " + quoted(image)) == 0; }
};

TEST_F(ImageInstall, FromAFloppyImageOntoAFat16Image) {
  const fs::path target = makeTarget("-F 16", 16384);
  const Outcome o = install(target, "{Enter}{Enter}{Enter}x");
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_TRUE(clean(target));
  for (const char* name : {"FK.COM", "FK3FULL.RPT", "README.DOC"}) {
    EXPECT_EQ(copiedFile(target, name), readFile(sampleDiskPath() / name)) << name;
  }
  // The source image is write-protected and must come out as it went in.
  EXPECT_TRUE(clean(floppy));
}

// --verify reads an installation inside an image as DOS sees it and writes
// nothing to the image; a file changed there with mtools is found.
TEST_F(ImageInstall, AnInstallationInAnImageIsVerifiedWithoutWritingIt) {
  const fs::path target = makeTarget("-F 16", 16384);
  ASSERT_EQ(install(target, "{Enter}{Enter}{Enter}x").status, 0);
  const auto verify = [&] {
    return runProgramAsGiven({"--drive", "A=" + floppy.string() + ",floppy,readonly", "--drive",
                              "C=" + target.string(), "--verify", "C:\\FK3"},
                             temp.path());
  };
  const std::string before = readFile(target);
  Outcome o = verify();
  EXPECT_EQ(o.status, 0) << o.out << o.err;
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(readFile(target), before);
  const fs::path changed = temp.path() / "FK.HLP";
  std::ofstream(changed) << "changed";
  ASSERT_EQ(shell("mcopy -o -i " + quoted(target) + " " + quoted(changed) + " ::/FK3/FK.HLP"), 0);
  ASSERT_EQ(shell("mdel -i " + quoted(target) + " ::/FK3/README.DOC"), 0);
  o = verify();
  EXPECT_EQ(o.status, 1) << o.err;
  EXPECT_EQ(o.out, "C:\\FK3\\FK.HLP differs from A:\\FK.HLP\nC:\\FK3\\README.DOC is missing\n");
  EXPECT_TRUE(clean(target));
}

// One image as the floppy A: and as the hard disk C:: the run's own writes
// to C: change the file, which A: must not take for another disk put in.
TEST_F(ImageInstall, OneImageAsTheFloppyAndTheHardDiskInstallsOntoItself) {
  const fs::path both = temp.path() / "BOTH.IMG";
  ASSERT_EQ(shell("mkfs.fat -C " + quoted(both) + " 1440"), 0);
  ASSERT_EQ(shell("mcopy -m -i " + quoted(both) + " " + quoted(sampleDiskPath()) + "/* ::/"), 0);
  const Outcome o = runProgram({"--drive", "A=" + both.string() + ",floppy", "--drive",
                                "C=" + both.string(), "--keys", "{Enter}{Enter}{Enter}x"},
                               temp.path());
  ASSERT_EQ(o.status, 0) << o.err << o.screen.row(15);
  EXPECT_TRUE(clean(both));
  for (const std::string& name : expectedManifest()) {
    EXPECT_TRUE(copiedFile(both, name) == readFile(sampleDiskPath() / name)) << name;
  }
}

TEST_F(ImageInstall, DiskFilledDuringTheCopyLeavesAConsistentVolume) {
  // Large enough for the target checks, too small for the whole disk.
  const fs::path target = makeTarget("-F 12", 380);
  const Outcome o = install(target, "{Enter}{Enter}{Enter}");
  ASSERT_EQ(o.status, 2) << o.err;
  EXPECT_NE(o.screen.row(15).find("Disk is full"), std::string::npos) << o.screen.row(15);
  EXPECT_TRUE(clean(target));
}

TEST_F(ImageInstall, AnImageThatCannotBeWrittenIsAWriteProtectedDisk) {
  const fs::path target = makeTarget("-F 16", 16384);
  ASSERT_EQ(chmod(target.c_str(), 0444), 0);
  // The directory cannot be made; any key leads back, and Esc leaves.
  const Outcome o = install(target, "{Enter}x{Esc}");
  EXPECT_EQ(o.status, 3) << o.err;
  EXPECT_TRUE(clean(target));
  EXPECT_NE(shell("mdir -i " + quoted(target) + " ::/FK3"), 0);
}

// The FAT12 entry of `cluster`, set in every copy of the FAT, as damage
// made elsewhere would have left it.
void setFat12(const fs::path& image, std::uint32_t cluster, std::uint16_t value) {
  std::fstream f(image, std::ios::binary | std::ios::in | std::ios::out);
  auto at16 = [&](std::uint64_t offset) {
    unsigned char b[2] = {};
    f.seekg(static_cast<std::streamoff>(offset));
    f.read(reinterpret_cast<char*>(b), 2);
    return static_cast<std::uint16_t>(b[0] | b[1] << 8);
  };
  const std::uint64_t bytesPerSector = at16(11), reserved = at16(14), perFat = at16(22);
  f.seekg(16);
  const int copies = f.get();
  for (int copy = 0; copy < copies; ++copy) {
    const std::uint64_t at = (reserved + copy * perFat) * bytesPerSector + cluster + cluster / 2;
    const std::uint16_t pair = at16(at);
    const auto next = cluster % 2 ? static_cast<std::uint16_t>((pair & 0x000F) | value << 4)
                                  : static_cast<std::uint16_t>((pair & 0xF000) | (value & 0xFFF));
    const char bytes[2] = {static_cast<char>(next), static_cast<char>(next >> 8)};
    f.seekp(static_cast<std::streamoff>(at));
    f.write(bytes, 2);
  }
}

// The first cluster of a file, as mtools shows its chain ("::/F <6-7>").
std::uint32_t firstCluster(const fs::path& image, const std::string& dosPath) {
  const std::string command =
      "TZ=UTC MTOOLS_SKIP_CHECK=1 mshowfat -i " + quoted(image) + " ::" + dosPath;
  FILE* pipe = ::popen(command.c_str(), "r");
  char line[256] = {};
  const bool read = pipe && std::fgets(line, sizeof line, pipe);
  if (pipe) ::pclose(pipe);
  const char* chain = read ? std::strchr(line, '<') : nullptr;
  return chain ? static_cast<std::uint32_t>(std::strtoul(chain + 1, nullptr, 10)) : 0;
}

// A target whose earlier installation is cross-linked with a file outside
// it: reinstalling must not free or overwrite the clusters that file still
// uses, and must say that it could not install.
TEST_F(ImageInstall, ATargetWithCrossLinkedChainsIsAFailingDevice) {
  const fs::path target = makeTarget("-F 12", 2048);
  const fs::path keep = temp.path() / "keep.bin";
  const fs::path old = temp.path() / "old.bin";
  std::ofstream(keep, std::ios::binary) << std::string(6000, 'k');
  std::ofstream(old, std::ios::binary) << std::string(3000, 'o');
  ASSERT_EQ(shell("mcopy -i " + quoted(target) + " " + quoted(keep) + " ::KEEP.BIN"), 0);
  ASSERT_EQ(shell("mmd -i " + quoted(target) + " ::FK3"), 0);
  ASSERT_EQ(shell("mcopy -i " + quoted(target) + " " + quoted(old) + " ::FK3/FK.COM"), 0);
  const std::uint32_t keepFirst = firstCluster(target, "KEEP.BIN");
  const std::uint32_t oldFirst = firstCluster(target, "FK3/FK.COM");
  ASSERT_NE(keepFirst, 0u);
  ASSERT_NE(oldFirst, 0u);
  setFat12(target, oldFirst, static_cast<std::uint16_t>(keepFirst + 1));
  const std::string before = readFile(target);

  const Outcome o = install(target, "{Enter}Y{Enter}{Enter}{Enter}");
  EXPECT_EQ(o.status, 2) << o.err;
  std::string screen;
  for (const std::string& row : o.screen.rows) screen += row + "\n";
  EXPECT_NE(screen.find("Device I/O error"), std::string::npos) << screen;
  EXPECT_EQ(readFile(target), before);
}

// A FAT32 volume is a FAT disk DOS cannot read: the refusal says which,
// bare or behind a partition table.
TEST_F(ImageInstall, AFat32DiskIsRefusedAsSuch) {
  const fs::path fat32 = makeTarget("-F 32", 40000);
  Outcome o = install(fat32, "");
  EXPECT_EQ(o.status, 66);
  EXPECT_NE(o.err.find("FAT32 is not supported (FAT12 and FAT16 only)"), std::string::npos)
      << o.err;
  // A hard disk whose first partition is of a FAT32 type (0Ch).
  const fs::path disk = temp.path() / "HD.IMG";
  std::string sectors(2 * 512, '\0');
  sectors[0x1BE + 4] = '\x0C';
  sectors[0x1BE + 8] = 1;   // starts in sector 1
  sectors[0x1BE + 12] = 1;  // one sector long
  sectors[510] = '\x55';
  sectors[511] = '\xAA';
  std::ofstream(disk, std::ios::binary) << sectors;
  o = install(disk, "");
  EXPECT_EQ(o.status, 66);
  EXPECT_NE(o.err.find("FAT32 is not supported"), std::string::npos) << o.err;
}

}  // namespace
}  // namespace e2e
