#include <functional>

#include "fat_fixture.h"

namespace fat_test {
namespace {

// A 1.44M disk: FATs at sectors 1 and 10, the root at 19, cluster 2 at 33.
constexpr std::uint64_t kFat0 = 512, kFat1 = 10 * 512, kRoot = 19 * 512;

class FatCorruptTest : public FatTest {
 protected:
  void SetUp() override {
    must("mformat -C -f 1440 -i a.img ::");
    put("a.img", "FILE.BIN", std::string(1536, 'f'));
    must("mmd -i a.img ::SUB");
    put("a.img", "SUB/IN.TXT", "inside");
    put("a.img", "OTHER.TXT", "other");
  }

 public:
  // The offset of a root entry by its 11-byte name.
  std::uint64_t rootEntry(const std::string& fcb) {
    const auto root = peek(path("a.img"), kRoot, 224 * 32);
    for (std::size_t at = 0; at < root.size(); at += 32) {
      if (std::equal(fcb.begin(), fcb.end(), root.begin() + static_cast<std::ptrdiff_t>(at))) {
        return kRoot + at;
      }
    }
    ADD_FAILURE() << fcb;
    return 0;
  }
  std::uint16_t word(std::uint64_t offset) {
    const auto b = peek(path("a.img"), offset, 2);
    return static_cast<std::uint16_t>(b[0] | b[1] << 8);
  }
  void setWord(std::uint64_t offset, std::uint16_t value) {
    patch(path("a.img"), offset,
          {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8)});
  }
  std::uint16_t firstCluster(const std::string& fcb) { return word(rootEntry(fcb) + 26); }

  // Both copies, as a damaged disk would have it.
  void setFat(std::uint32_t cluster, std::uint16_t value) {
    for (const std::uint64_t fat : {kFat0, kFat1}) {
      const std::uint64_t at = fat + cluster + cluster / 2;
      const std::uint16_t pair = word(at);
      setWord(at, cluster % 2 ? static_cast<std::uint16_t>((pair & 0x000F) | value << 4)
                              : static_cast<std::uint16_t>((pair & 0xF000) | (value & 0x0FFF)));
    }
  }
};

// Each damage is met with a sector that is not there, never a crash, a hang
// or a write outside the image; the rest of the disk stays readable.
TEST_F(FatCorruptTest, DamagedChainsAndDirectoriesFailAsMissingSectors) {
  struct Case {
    const char* what;
    std::function<void(FatCorruptTest&)> damage;
    const char* victim;  // a file to open, or a directory to search and create in
    bool directory;
    // Damage to a chain makes the whole volume refuse writes; other damage
    // leaves the rest of it writable.
    bool chainsSound = false;
  };
  const Case cases[] = {
      {.what = "file chain loops",
       .damage =
           [](FatCorruptTest& t) {
             const std::uint16_t first = t.firstCluster("FILE    BIN");
             t.setFat(first + 2u, first);
           },
       .victim = "A:\\FILE.BIN",
       .directory = false},
      {.what = "file chain leaves the volume",
       .damage = [](FatCorruptTest& t) { t.setFat(t.firstCluster("FILE    BIN"), 0xFF0); },
       .victim = "A:\\FILE.BIN",
       .directory = false},
      {.what = "file chain meets a free cluster",
       .damage = [](FatCorruptTest& t) { t.setFat(t.firstCluster("FILE    BIN"), 0); },
       .victim = "A:\\FILE.BIN",
       .directory = false},
      {.what = "file starts outside the volume",
       .damage = [](FatCorruptTest& t) { t.setWord(t.rootEntry("FILE    BIN") + 26, 0xFFF); },
       .victim = "A:\\FILE.BIN",
       .directory = false},
      {.what = "size beyond the chain",
       .damage = [](FatCorruptTest& t) { t.setWord(t.rootEntry("FILE    BIN") + 28, 9000); },
       .victim = "A:\\FILE.BIN",
       .directory = false,
       .chainsSound = true},
      {.what = "directory outside the volume",
       .damage = [](FatCorruptTest& t) { t.setWord(t.rootEntry("SUB        ") + 26, 4000); },
       .victim = "A:\\SUB",
       .directory = true},
      {.what = "directory chain loops",
       .damage =
           [](FatCorruptTest& t) {
             const std::uint16_t sub = t.firstCluster("SUB        ");
             t.setFat(sub, sub);
           },
       .victim = "A:\\SUB",
       .directory = true},
      {.what = "directory without a cluster",
       .damage = [](FatCorruptTest& t) { t.setWord(t.rootEntry("SUB        ") + 26, 0); },
       .victim = "A:\\SUB",
       .directory = true,
       .chainsSound = true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(path("a.img"));
    SetUp();
    c.damage(*this);
    const auto size = fs::file_size(path("a.img"));
    mountImage(0, "a.img");
    recordCriticalErrors();
    if (c.directory) {
      EXPECT_TRUE(call(0x4E00, std::string(c.victim) + "\\*.*", 0x16).carry);
      EXPECT_EQ(lastCritical(), pc::device::sectorNotFound);
      EXPECT_TRUE(call(0x3C00, std::string(c.victim) + "\\NEW.TXT").carry);
      EXPECT_EQ(lastCritical(), pc::device::sectorNotFound);
    } else {
      EXPECT_TRUE(call(0x3D00, c.victim).carry);
      EXPECT_EQ(lastCritical(), pc::device::sectorNotFound);
    }
    EXPECT_EQ(readFile("A:\\OTHER.TXT"), "other");
    if (c.chainsSound) {
      const std::uint16_t h = create("A:\\NEW.TXT");
      EXPECT_EQ(write(h, std::string(5000, 'n')).ax, 5000);
      close(h);
    } else {
      const std::string before = readHost(path("a.img"));
      EXPECT_TRUE(call(0x3C00, "A:\\NEW.TXT").carry);
      EXPECT_EQ(lastCritical(), pc::device::generalFailure);
      EXPECT_EQ(readHost(path("a.img")), before);
    }
    EXPECT_EQ(fs::file_size(path("a.img")), size);
  }
}

TEST_F(FatCorruptTest, BadFilesFailToReadAsBadSectors) {
  mountImage(0, "a.img", false, false, {"file.bin"});
  recordCriticalErrors();
  const std::uint16_t h = open("A:\\FILE.BIN");
  std::vector<std::uint8_t> buffer(512);
  EXPECT_TRUE(handleCall(0x3F00, h, 512, buffer).carry);
  EXPECT_EQ(lastCritical(), pc::device::dataError);
  close(h);
  EXPECT_EQ(readFile("A:\\SUB\\IN.TXT"), "inside");
}

TEST_F(FatCorruptTest, FloppyImageComesAndGoesLikeADisk) {
  mountImage(0, "disk.img", true);
  recordCriticalErrors();
  EXPECT_TRUE(call(0x3D00, "A:\\OTHER.TXT").carry);
  EXPECT_EQ(lastCritical(), pc::device::notReady);

  fs::copy_file(path("a.img"), path("disk.img"));
  EXPECT_EQ(readFile("A:\\OTHER.TXT"), "other");

  // Another disk put in its place is read as the new disk.
  must("mformat -C -f 720 -i second.img ::");
  put("second.img", "SECOND.TXT", "second");
  fs::rename(path("second.img"), path("disk.img"));
  EXPECT_EQ(readFile("A:\\SECOND.TXT"), "second");
  EXPECT_EQ(failure(call(0x3D00, "A:\\OTHER.TXT")), 2);
}

// Another disk copied over the image file in place, as `cp` does it, is a
// changed disk like one renamed there: it is read through its own FAT, and
// a file still open on the old disk no longer reaches the new one, not even
// with what it wrote before the swap and the image had not taken yet.
TEST_F(FatCorruptTest, DiskCopiedOverTheImageInPlaceIsANewDisk) {
  fs::copy_file(path("a.img"), path("disk.img"));
  must("mformat -C -f 1440 -i second.img ::");
  put("second.img", "SMALL.TXT", "s");
  const std::string big(3000, 'b');
  put("second.img", "BIG.BIN", big);
  mountImage(0, "disk.img", true);
  recordCriticalErrors();
  EXPECT_EQ(readFile("A:\\OTHER.TXT"), "other");
  const std::uint16_t old = open("A:\\FILE.BIN", 2);
  EXPECT_EQ(write(old, std::string(3000, 'y')).ax, 3000);

  struct stat before {};
  ::stat(path("disk.img").c_str(), &before);
  writeHost(path("disk.img"), readHost(path("second.img")));
  struct stat after {};
  ::stat(path("disk.img").c_str(), &after);
  ASSERT_EQ(before.st_ino, after.st_ino);

  EXPECT_TRUE(write(old, "x").carry);
  EXPECT_EQ(lastCritical(), pc::device::notReady);
  EXPECT_TRUE(readFile("A:\\BIG.BIN") == big);
  EXPECT_EQ(failure(call(0x3D00, "A:\\OTHER.TXT")), 2);
  const std::uint16_t fresh = create("A:\\NEW.TXT");
  EXPECT_EQ(write(fresh, std::string(2000, 'n')).ax, 2000);
  close(fresh);
  close(old);
  EXPECT_TRUE(mtype("disk.img", "BIG.BIN") == big);
  EXPECT_EQ(mtype("disk.img", "SMALL.TXT"), "s");
  expectClean("disk.img");

  // Its write protection set from outside is seen as the tab of a disk is.
  ::chmod(path("disk.img").c_str(), 0444);
  EXPECT_TRUE(call(0x3C00, "A:\\LATE.TXT").carry);
  EXPECT_EQ(lastCritical(), pc::device::writeProtect);
  ::chmod(path("disk.img").c_str(), 0644);
}

// A fixed disk's image cut short, removed, replaced by another file, or
// whose path comes to name another file, while a file on it is written: the
// writes from then on would go into a file nobody reaches or grow one that
// is no volume any more. The next request fails as a write fault, also the
// close of a file whose writes were all answered before.
TEST_F(FatCorruptTest, AFixedDiskTakenFromUnderTheRunFailsItsNextRequest) {
  struct Case {
    const char* how;
    std::function<void(const fs::path&)> take;
  };
  const Case cases[] = {
      {"cut to nothing", [](const fs::path& image) { fs::resize_file(image, 0); }},
      {"cut short", [](const fs::path& image) { fs::resize_file(image, 100 * 1024); }},
      {"removed", [](const fs::path& image) { fs::remove(image); }},
      {"renamed over",
       [](const fs::path& image) {
         fs::copy_file(image, image.string() + ".other");
         fs::rename(image.string() + ".other", image);
       }},
      {"its path names another",
       [](const fs::path& image) {
         fs::rename(image, image.string() + ".kept");
         fs::copy_file(image.string() + ".kept", image);
       }},
  };
  for (const bool closeOnly : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.how) + (closeOnly ? ", then closed" : ", then written"));
      fs::remove(path("hd.img.kept"));
      fs::remove(path("hd.img"));
      makeImage("hd.img", 1440);
      mountImage(2, "hd.img");
      recordCriticalErrors();
      const std::uint16_t h = create("C:\\NEW.BIN");
      ASSERT_EQ(write(h, std::string(3000, 'n')).ax, 3000);
      c.take(path("hd.img"));
      if (!closeOnly) {
        // Writes are gathered in memory and reach the image in runs, so the
        // fault shows at the first write that has to go to the disk: one of
        // the next 256 KiB, well past what is gathered.
        bool refused = false;
        for (int block = 0; block < 64 && !refused; ++block) {
          refused = write(h, std::string(4096, 'm')).carry;
        }
        EXPECT_TRUE(refused);
        EXPECT_EQ(lastCritical(), pc::device::writeFault);
      }
      EXPECT_TRUE(close(h).carry);
      EXPECT_EQ(lastCritical(), pc::device::writeFault);
      EXPECT_TRUE(call(0x3C00, "C:\\LATER.BIN").carry) << "the disk stays gone";
      EXPECT_NE(lastCritical(), -1);
    }
  }
}

}  // namespace
}  // namespace fat_test
