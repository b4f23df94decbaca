#include <sys/stat.h>

#include <set>
#include <sstream>

#include "fat_fixture.h"

namespace fat_test {
namespace {

class FatWriteTest : public FatTest {
 protected:
  std::uint64_t freeBytes(std::uint8_t drive) {
    pc::Registers r;
    r.ax = 0x3600;
    r.dx = static_cast<std::uint16_t>(drive + 1);
    machine.interrupt(0x21, r);
    return std::uint64_t{r.ax} * r.bx * r.cx;
  }

  // Writes through 4,096-byte requests, as the installer copies; returns
  // the bytes the disk took.
  std::size_t writeBlocks(std::uint16_t handle, const std::string& data) {
    std::size_t done = 0;
    while (done < data.size()) {
      const std::size_t n = std::min<std::size_t>(4096, data.size() - done);
      std::vector<std::uint8_t> block(data.begin() + static_cast<std::ptrdiff_t>(done),
                                      data.begin() + static_cast<std::ptrdiff_t>(done + n));
      const pc::Registers r = handleCall(0x4000, handle, static_cast<std::uint16_t>(n), block);
      EXPECT_FALSE(r.carry) << "write code " << r.ax;
      done += r.ax;
      if (r.carry || r.ax < n) break;
    }
    return done;
  }
};

// A copy as the installer makes one: a directory, files of sizes around the
// cluster and sector edges, each given its source's date and time before it
// is closed; then mtools reads them back and fsck.fat finds nothing.
TEST_F(FatWriteTest, InstalledFilesReadBackWithMtools) {
  struct Case {
    const char* image;
    const char* make;
  };
  const Case cases[] = {{.image = "floppy.img", .make = "mformat -C -f 1440 -i floppy.img ::"},
                        {.image = "hard.img", .make = "mkfs.fat -C -F 16 hard.img 20480"}};
  const std::size_t sizes[] = {0, 1, 511, 512, 513, 2048, 5000, 70000};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.image);
    must(c.make);
    mountImage(2, c.image);
    ASSERT_EQ(failure(call(0x3900, "C:\\FK3")), 0);
    ASSERT_EQ(failure(call(0x3900, "C:\\FK3\\DATA")), 0);
    const std::uint64_t before = freeBytes(2);
    for (std::size_t i = 0; i < std::size(sizes); ++i) {
      const std::string name = "C:\\FK3\\FILE" + std::to_string(i) + ".DAT";
      const std::uint16_t h = create(name);
      EXPECT_EQ(writeBlocks(h, content(sizes[i], char('a' + i))), sizes[i]);
      const std::uint16_t time = 10 << 11 | 20 << 5 | 15, date = 23 << 9 | 7 << 5 | 4;
      EXPECT_FALSE(handleCall(0x5701, h, time, {}, date).carry);
      EXPECT_FALSE(close(h).carry);
    }
    for (std::size_t i = 0; i < std::size(sizes); ++i) {
      SCOPED_TRACE(sizes[i]);
      const std::string name = "FK3/FILE" + std::to_string(i) + ".DAT";
      EXPECT_TRUE(mtype(c.image, name) == content(sizes[i], char('a' + i)));
      EXPECT_TRUE(readFile("C:\\FK3\\FILE" + std::to_string(i) + ".DAT") ==
                  content(sizes[i], char('a' + i)));
    }
    const std::string listing = must("mdir -i " + std::string(c.image) + " ::FK3");
    EXPECT_NE(listing.find("FILE7    DAT     70000 2003-07-04  10:20"), std::string::npos)
        << listing;
    EXPECT_NE(listing.find("DATA         <DIR>"), std::string::npos) << listing;
    EXPECT_LT(freeBytes(2), before);
    expectClean(c.image);
  }
}

TEST_F(FatWriteTest, DiskFilledDuringACopyIsAShortWrite) {
  must("mformat -C -f 360 -i small.img ::");
  put("small.img", "KEEP.TXT", "kept");
  mountImage(2, "small.img");
  const std::uint64_t room = freeBytes(2);
  const std::string big = content(room + 10000, 'k');
  const std::uint16_t h = create("C:\\BIG.DAT");
  EXPECT_EQ(writeBlocks(h, big), room);
  EXPECT_EQ(freeBytes(2), 0u);
  // Once full, a write takes nothing and is still no error.
  EXPECT_EQ(write(h, "more").ax, 0);
  EXPECT_FALSE(close(h).carry);
  expectClean("small.img");
  EXPECT_TRUE(mtype("small.img", "BIG.DAT") == big.substr(0, room));
  EXPECT_EQ(mtype("small.img", "KEEP.TXT"), "kept");

  // Freed again by deleting and by truncating through a create.
  ASSERT_EQ(failure(call(0x4100, "C:\\BIG.DAT")), 0);
  EXPECT_EQ(freeBytes(2), room);
  const std::uint16_t again = create("C:\\KEEP.TXT");
  close(again);
  EXPECT_EQ(freeBytes(2), room + 1024);
  expectClean("small.img");
}

TEST_F(FatWriteTest, SubdirectoriesGrowAndTheRootIsFull) {
  must("mformat -C -f 1440 -i a.img ::");
  mountImage(0, "a.img");
  ASSERT_EQ(failure(call(0x3900, "A:\\MANY")), 0);
  // 512-byte clusters hold 16 entries: 40 files take the directory through
  // three clusters.
  for (int i = 0; i < 40; ++i) close(create("A:\\MANY\\F" + std::to_string(i) + ".TXT"));
  const std::string listing = must("mdir -i a.img ::MANY");
  EXPECT_NE(listing.find("F39      TXT"), std::string::npos) << listing;
  EXPECT_EQ(readFile("A:\\MANY\\F39.TXT"), "");

  // The root of a 1.44M disk has 224 entries and cannot grow.
  for (int i = 1; i < 224; ++i) close(create("A:\\R" + std::to_string(i)));
  EXPECT_EQ(failure(call(0x3C00, "A:\\ONEMORE")), 5);
  EXPECT_EQ(extendedCode(), 82);
  EXPECT_EQ(failure(call(0x3900, "A:\\ONEDIR")), 5);
  expectClean("a.img");
}

TEST_F(FatWriteTest, WriteProtectedImagesRefuseEveryChange) {
  struct Case {
    const char* what;
    bool readonlyOption;
    mode_t mode;
  };
  const Case cases[] = {{.what = "read-only file", .readonlyOption = false, .mode = 0444},
                        {.what = "readonly option", .readonlyOption = true, .mode = 0644}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(path("p.img"));
    must("mformat -C -f 720 -i p.img ::");
    put("p.img", "OLD.TXT", "old");
    ::chmod(path("p.img").c_str(), c.mode);
    const std::string before = readHost(path("p.img"));
    mountImage(0, "p.img", false, c.readonlyOption);
    recordCriticalErrors();
    EXPECT_TRUE(call(0x3C00, "A:\\NEW.TXT").carry);
    ASSERT_FALSE(criticals.empty());
    EXPECT_EQ(criticals.back().ah & 0x01, 0x01);  // a write
    EXPECT_EQ(lastCritical(), pc::device::writeProtect);
    EXPECT_TRUE(call(0x3900, "A:\\DIR").carry);
    EXPECT_EQ(lastCritical(), pc::device::writeProtect);
    EXPECT_TRUE(call(0x4100, "A:\\OLD.TXT").carry);
    EXPECT_EQ(lastCritical(), pc::device::writeProtect);
    const std::uint16_t h = open("A:\\OLD.TXT", 2);
    EXPECT_TRUE(write(h, "x").carry);
    EXPECT_EQ(lastCritical(), pc::device::writeProtect);
    close(h);
    EXPECT_EQ(readFile("A:\\OLD.TXT"), "old");
    EXPECT_EQ(readHost(path("p.img")), before);
    ::chmod(path("p.img").c_str(), 0644);
  }
}

TEST_F(FatWriteTest, HandlesOnOneFileShareItsClusters) {
  must("mformat -C -f 720 -i a.img ::");
  mountImage(0, "a.img");
  const std::uint16_t writer = create("A:\\SHARED.TXT");
  const std::uint16_t reader = open("A:\\SHARED.TXT");
  EXPECT_EQ(write(writer, content(3000, 's')).ax, 3000);
  EXPECT_TRUE(readAll(reader) == content(3000, 's'));
  close(reader);
  close(writer);
  expectClean("a.img");
}

// A run cut off with a file half written: the volume checks clean and the
// file is still empty on the disk, since its chain and size go there when
// it is closed; abandoning the file removes it cleanly. A file that the run
// leaves open when it ends is committed as it goes.
TEST_F(FatWriteTest, RunCutOffLeavesACleanVolume) {
  must("mkfs.fat -C -F 16 cut.img 20480");
  mountImage(2, "cut.img");
  const std::uint16_t h = create("C:\\HALF.DAT");
  EXPECT_EQ(writeBlocks(h, content(50000, 'h')), 50000u);
  expectClean("cut.img");
  EXPECT_EQ(mtype("cut.img", "HALF.DAT"), "");
  kernel.abandonOpenFiles();
  EXPECT_EQ(tool("mdir -i cut.img ::HALF.DAT").status, 1);
  expectClean("cut.img");

  pc::kernel::DriveOptions options;
  options.path = path("cut.img");
  const std::string left = content(50000, 'l');
  {
    const std::unique_ptr<pc::kernel::Drive> drive = pc::kernel::makeImageDrive(options);
    std::unique_ptr<pc::kernel::File> file;
    pc::kernel::DirEntry entry;
    ASSERT_TRUE(drive->create({"LEFT.DAT"}, pc::attr::archive, file, entry).ok());
    for (std::size_t at = 0; at < left.size(); at += 4096) {
      const std::string piece = left.substr(at, 4096);
      std::uint32_t count = 0;
      ASSERT_TRUE(
          file->write({reinterpret_cast<const std::uint8_t*>(piece.data()), piece.size()}, count)
              .ok());
    }
  }
  EXPECT_TRUE(mtype("cut.img", "LEFT.DAT") == left);
  expectClean("cut.img");
}

// A file opened to be changed is written over in place: a write that ends
// inside the file keeps every cluster after it, for the reads and writes
// that follow through the same handle and for the disk.
TEST_F(FatWriteTest, WritingInsideAFileKeepsTheRestOfIt) {
  must("mformat -C -f 720 -i a.img ::");
  const std::string old = content(5000, 'o');
  put("a.img", "OLD.BIN", old);
  mountImage(0, "a.img");
  const std::uint16_t h = open("A:\\OLD.BIN", 2);
  EXPECT_EQ(write(h, "0123456789").ax, 10);
  EXPECT_TRUE(readAll(h) == old.substr(10));
  std::string expected = "0123456789" + old.substr(10);
  close(h);

  // Again, with a second write that crosses into the next cluster.
  const std::uint16_t again = open("A:\\OLD.BIN", 1);
  EXPECT_EQ(write(again, "abc").ax, 3);
  const std::string middle = content(2000, 'm');
  EXPECT_EQ(writeBlocks(again, middle), middle.size());
  expected.replace(0, 3, "abc");
  expected.replace(3, middle.size(), middle);
  close(again);
  EXPECT_TRUE(readFile("A:\\OLD.BIN") == expected);
  EXPECT_TRUE(mtype("a.img", "OLD.BIN") == expected);
  expectClean("a.img");
}

// Files that another system gave long names: a file rewritten through its
// 8.3 name keeps its long name, and deleting one takes its long name along,
// so neither leaves parts of a name that belong to no file. In SUB the long
// name of the deleted file begins in the directory's first cluster and ends
// in its second.
TEST_F(FatWriteTest, LongNamesStayWithTheirFilesAndGoWithThem) {
  must("mformat -C -f 1440 -i a.img :: && mmd -i a.img ::SUB");
  for (int i = 0; i < 13; ++i) put("a.img", "SUB/S" + std::to_string(i), "x");
  writeHost(path("Long File Name.txt"), "long");
  writeHost(path("Another Long One.dat"), "another");
  for (const char* where : {"::", "::SUB"}) {
    must(std::string("env -u MTOOLS_NO_VFAT mcopy -i a.img 'Long File Name.txt' "
                     "'Another Long One.dat' ") +
         where);
  }
  mountImage(0, "a.img");
  for (const std::string directory : {"A:\\", "A:\\SUB\\"}) {
    SCOPED_TRACE(directory);
    const std::uint16_t h = create(directory + "ANOTHE~1.DAT");
    EXPECT_EQ(write(h, "new").ax, 3);
    close(h);
    ASSERT_EQ(failure(call(0x4100, directory + "LONGFI~1.TXT")), 0);
  }
  expectClean("a.img");
  for (const char* where : {"::", "::SUB"}) {
    const std::string listing = must(std::string("env -u MTOOLS_NO_VFAT mdir -i a.img ") + where);
    EXPECT_EQ(listing.find("Long File Name"), std::string::npos) << listing;
    EXPECT_NE(listing.find("Another Long One.dat"), std::string::npos) << listing;
  }
  EXPECT_EQ(must("env -u MTOOLS_NO_VFAT mtype -i a.img '::SUB/Another Long One.dat'"), "new");
}

// The product disk as an image in drive A and a FAT16 hard-disk image in C:
// every file copied as the installer copies it, through 4,096-byte requests
// with the source's date and time.
TEST_F(FatWriteTest, SampleDiskCopiesFromOneImageToAnother) {
  const fs::path sample = FK3_SAMPLE_DISK;
  must("mformat -C -f 720 -v FK3 -i a.img :: && mcopy -m -i a.img '" + sample.string() + "'/* ::");
  must("mkfs.fat -C -F 16 c.img 32768");
  mountImage(0, "a.img", true, true);
  mountImage(2, "c.img");
  ASSERT_EQ(failure(call(0x3900, "C:\\FK3")), 0);
  std::size_t copied = 0;
  for (const auto& item : fs::directory_iterator(sample)) {
    const std::string name = item.path().filename().string();
    if (name.front() == '.') continue;  // the repository's, not the disk's
    const pc::Registers opened = call(0x3D00, "A:\\" + name);
    ASSERT_FALSE(opened.carry) << name << " code " << opened.ax << " extended " << extendedCode();
    const std::uint16_t from = opened.ax;
    const pc::Registers created = call(0x3C00, "C:\\FK3\\" + name);
    ASSERT_FALSE(created.carry) << name << " code " << created.ax;
    const std::uint16_t to = created.ax;
    std::vector<std::uint8_t> buffer(4096);
    for (pc::Registers r = handleCall(0x3F00, from, 4096, buffer); !r.carry && r.ax > 0;
         r = handleCall(0x3F00, from, 4096, buffer)) {
      ASSERT_EQ(handleCall(0x4000, to, r.ax, buffer).ax, r.ax);
    }
    const pc::Registers times = handleCall(0x5700, from);
    handleCall(0x5701, to, times.cx, {}, times.dx);
    close(to);
    close(from);
    EXPECT_TRUE(mtype("c.img", "FK3/" + name) == readHost(item.path())) << name;
    ++copied;
  }
  EXPECT_EQ(copied, 36u);
  const std::string source = must("mdir -i a.img ::");
  const std::string target = must("mdir -i c.img ::FK3");
  // The same names, sizes, dates and times on both disks.
  const auto rows = [](const std::string& listing) {
    std::set<std::string> lines;
    std::istringstream in(listing);
    for (std::string line; std::getline(in, line);) {
      if (line.size() > 12 && line[8] == ' ' && line.find("<DIR>") == std::string::npos &&
          line.find("bytes") == std::string::npos && line.find("Volume") == std::string::npos &&
          line.find("Directory") == std::string::npos) {
        lines.insert(line);
      }
    }
    return lines;
  };
  EXPECT_EQ(rows(source).size(), 36u);
  EXPECT_EQ(rows(source), rows(target));
  expectClean("c.img");
  expectClean("a.img");
}

}  // namespace
}  // namespace fat_test
