/*
 * Checks that a volume's layout is worked out correctly from a boot sector, from a partition
 * table, or with no parameter block at all. The tests build an image with mformat or mkfs.fat, add
 * files or overwrite bytes while it is still just a host file, and only then mount it and question
 * it through INT 21h. The expected numbers come from the table of formats, from fsck.fat or from
 * the bytes patched in. The nonsense cases also hand the sector straight to the parser.
 */
#include "pc/kernel/fat/fat_geometry.h"

#include "fat_fixture.h"

namespace fat_test {
namespace {

// The order is that of AX, BX, CX and DX on return, because figures() fills the struct by
// position.
struct Figures {
  std::uint16_t sectorsPerCluster, freeClusters, bytesPerSector, totalClusters;
};

class FatGeometryTest : public FatTest {
 protected:
  Figures figures(std::uint8_t drive = 0) {
    pc::Registers r;
    r.ax = 0x3600;
    // DL counts from 1 here, since 0 means the current drive, while mountImage counts from 0:
    // drive 2 is C: and goes in as 3.
    r.dx = static_cast<std::uint16_t>(drive + 1);
    machine.interrupt(0x21, r);
    return {r.ax, r.bx, r.cx, r.dx};
  }
};

// The standard floppy formats, as mformat makes them, with the cluster
// counts DOS reports for them.
TEST_F(FatGeometryTest, FloppyFormatsReportTheirDosFigures) {
  struct Case {
    unsigned kilobytes;
    std::uint16_t sectorsPerCluster, clusters;
  };
  const Case cases[] = {{.kilobytes = 160, .sectorsPerCluster = 1, .clusters = 313},
                        {.kilobytes = 180, .sectorsPerCluster = 1, .clusters = 351},
                        {.kilobytes = 320, .sectorsPerCluster = 2, .clusters = 315},
                        {.kilobytes = 360, .sectorsPerCluster = 2, .clusters = 354},
                        {.kilobytes = 720, .sectorsPerCluster = 2, .clusters = 713},
                        {.kilobytes = 1200, .sectorsPerCluster = 1, .clusters = 2371},
                        {.kilobytes = 1440, .sectorsPerCluster = 1, .clusters = 2847},
                        {.kilobytes = 2880, .sectorsPerCluster = 2, .clusters = 2863}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kilobytes);
    const std::string image = "f" + std::to_string(c.kilobytes) + ".img";
    must("mformat -C -f " + std::to_string(c.kilobytes) + " -i " + image + " ::");
    const unsigned clusterBytes = 512u * c.sectorsPerCluster;
    // One byte short of three clusters still takes three: at 320K that is 3071 bytes in clusters
    // of 1024, leaving 312 of 315 free.
    put(image, "THREE.BIN", std::string(3 * clusterBytes - 1, 'x'));
    mountImage(0, image);
    const Figures f = figures();
    EXPECT_EQ(f.sectorsPerCluster, c.sectorsPerCluster);
    EXPECT_EQ(f.bytesPerSector, 512);
    EXPECT_EQ(f.totalClusters, c.clusters);
    EXPECT_EQ(f.freeClusters, c.clusters - 3);
  }
}

TEST_F(FatGeometryTest, LargeFat16VolumeStaysBelowTwoGigabytes) {
  // 64 KiB clusters are reported as twice as many of 32 KiB.
  makeImage("big.img", 2000000, "-F 16 -s 128");
  mountImage(3, "big.img");
  const Figures f = figures(3);
  // The first factor is widened so that the whole product is computed in 64 bits.
  const std::uint64_t total =
      std::uint64_t{f.sectorsPerCluster} * f.bytesPerSector * f.totalClusters;
  EXPECT_EQ(f.sectorsPerCluster * f.bytesPerSector, 32768);
  EXPECT_LT(total, 1ull << 31);
  const std::string summary = must("fsck.fat -n big.img");
  // The summary of fsck.fat ends in used/total clusters, so the total follows the last slash;
  // stoul stops at the space after it.
  const std::string clusters = summary.substr(summary.rfind('/') + 1);
  EXPECT_EQ(f.totalClusters, 2 * std::stoul(clusters));
  EXPECT_EQ(f.freeClusters, f.totalClusters);
}

TEST_F(FatGeometryTest, FirstPartitionOfAHardDiskImage) {
  // A 40 MB disk whose one FAT16 partition starts at sector 2048 and ends
  // before the disk does; the bytes after it must never be touched.
  must("truncate -s 40M disk.img && mkfs.fat -F 16 --offset 2048 disk.img 30000");
  // One active entry of type 06h: start 00000800h is sector 2048, and length 0000EA60h is 60000
  // sectors, the 30000 KiB given to mkfs.fat.
  std::vector<std::uint8_t> table = {0x80, 0,    0, 0, 0x06, 0,    0, 0,
                                     0x00, 0x08, 0, 0, 0x60, 0xEA, 0, 0};
  patch(path("disk.img"), 0x1BE, table);
  patch(path("disk.img"), 510, {0x55, 0xAA});
  // A marker sector directly behind the partition's last byte, compared again once the volume is
  // full.
  const std::vector<std::uint8_t> tail(512, 0xA5);
  patch(path("disk.img"), 1048576 + 30000ull * 1024, tail);
  put("disk.img@@1M", "README.TXT", "partitioned");

  mountImage(2, "disk.img");
  EXPECT_EQ(readFile("C:\\README.TXT"), "partitioned");
  const std::uint16_t h = create("C:\\FILL.BIN");
  const std::string block(32768, 'f');
  // A full disk shows as a count below 32768, which ends the loop.
  while (write(h, block).ax == block.size()) {
  }
  close(h);
  // With no cluster left free, the file has reached the volume's end, so the marker check below
  // means something.
  EXPECT_EQ(figures(2).freeClusters, 0);
  EXPECT_EQ(peek(path("disk.img"), 1048576 + 30000ull * 1024, 512), tail);
  EXPECT_EQ(fs::file_size(path("disk.img")), 40u << 20);
  must("dd if=disk.img of=part.img bs=1M skip=1 count=30 status=none");
  expectClean("part.img");
}

TEST_F(FatGeometryTest, EarlyFloppyWithoutParameterBlock) {
  must("mformat -C -f 360 -i old.img ::");
  put("old.img", "OLD.TXT", "from 1982");
  // Only sector 0 is wiped; the FATs, root directory and data behind it stay.
  patch(path("old.img"), 0, std::vector<std::uint8_t>(512, 0));
  mountImage(0, "old.img");
  EXPECT_EQ(readFile("A:\\OLD.TXT"), "from 1982");
  EXPECT_EQ(figures().totalClusters, 354);
}

// Each change makes the boot sector of a 1.44M disk meaningless; the drive
// must then answer as a disk DOS does not know.
TEST_F(FatGeometryTest, NonsenseBootSectorIsUnknownMedia) {
  struct Case {
    const char* what;
    std::uint64_t offset;
    std::vector<std::uint8_t> bytes;
  };
  // Some values are wrong only against the rest: 0B41h is 2881 sectors, one more than the image
  // has, and a FAT of one sector holds 341 entries of 12 bits for 2847 clusters.
  const Case cases[] = {
      {.what = "no jump", .offset = 0, .bytes = {0x00, 0x00, 0x00}},
      {.what = "sector size 0", .offset = 11, .bytes = {0x00, 0x00}},
      {.what = "sector size 100", .offset = 11, .bytes = {0x64, 0x00}},
      {.what = "3 sectors a cluster", .offset = 13, .bytes = {0x03}},
      {.what = "no reserved sector", .offset = 14, .bytes = {0x00, 0x00}},
      {.what = "no FAT", .offset = 16, .bytes = {0x00}},
      {.what = "no root entries", .offset = 17, .bytes = {0x00, 0x00}},
      {.what = "volume smaller than its FATs", .offset = 19, .bytes = {0x0A, 0x00}},
      {.what = "media byte 00", .offset = 21, .bytes = {0x00}},
      {.what = "FAT of 0 sectors", .offset = 22, .bytes = {0x00, 0x00}},
      {.what = "FAT too small for the clusters", .offset = 22, .bytes = {0x01, 0x00}},
      {.what = "volume larger than the image", .offset = 19, .bytes = {0x41, 0x0B}},
      {.what = "all FFh", .offset = 0, .bytes = std::vector<std::uint8_t>(512, 0xFF)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string image = "bad.img";
    fs::remove(path(image));
    must("mformat -C -f 1440 -i " + image + " ::");
    patch(path(image), c.offset, c.bytes);
    const auto sector = peek(path(image), 0, 512);
    // The parser sees one sector and not the image's length, so it may accept 2881 sectors; the
    // size comparison covers that case.
    EXPECT_FALSE(pc::kernel::parseBootSector(sector) &&
                 pc::kernel::parseBootSector(sector)->volumeBytes() <= 1474560);
    mountImage(0, image);
    recordCriticalErrors();
    EXPECT_TRUE(call(0x4E00, "A:\\*.*", 0x16).carry);
    EXPECT_EQ(lastCritical(), pc::device::unknownMedia);
    EXPECT_EQ(figures().sectorsPerCluster, 0xFFFF);
    // lastCritical() emptied the list above, so this error was raised by the figures call itself.
    EXPECT_EQ(lastCritical(), pc::device::unknownMedia);
  }
}

}  // namespace
}  // namespace fat_test
