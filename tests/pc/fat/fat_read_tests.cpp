/*
 * Builds a floppy image with mtools, mounts it as drive A and checks what DOS calls report about
 * it. The fixture's set-up runs before each test, so the tests share the same starting contents
 * and none depends on another. Searches go through a transfer area that is decoded into a map
 * keyed by name, while reads, refusals and free space are checked through file contents, error
 * codes and registers. Expected values come from the set-up or from an mtools listing.
 */
#include <algorithm>
#include <map>
#include <set>

#include "fat_fixture.h"

namespace fat_test {
namespace {

struct Found {
  std::uint8_t attributes = 0;
  std::uint16_t time = 0, date = 0;
  std::uint32_t size = 0;
};

class FatReadTest : public FatTest {
 protected:
  // A 720K disk as mtools leaves it: attributes, a subdirectory, a long
  // name (whose extra entries DOS skips) and files of a few clusters.
  void SetUp() override {
    must("mformat -C -f 720 -v FK3DISK -i a.img ::");
    put("a.img", "README.TXT", "hello", "2001-02-03 04:05:06");
    put("a.img", "HIDDEN.SYS", "h", "1999-12-31 23:59:58");
    put("a.img", "RO.DAT", "r", "2010-06-15 12:30:00");
    must("mattrib -i a.img +h +s ::HIDDEN.SYS && mattrib -i a.img +r ::RO.DAT");
    must("mmd -i a.img ::SUB");
    put("a.img", "SUB/INNER.BIN", pattern(5000), "2020-01-01 00:00:00");
    writeHost(path("Long File Name.txt"), "long");
    // With the variable unset for this one command, mcopy stores the long name, so the file also
    // gets the short alias LONGFI~1.TXT that the tests look for.
    must("env -u MTOOLS_NO_VFAT mcopy -i a.img 'Long File Name.txt' ::");
    mountImage(0, "a.img");
  }

  // The letters repeat after 26 bytes, which does not divide a 512-byte sector, so misplaced
  // sectors show: the first starts with 'A', the second with 'W' (512 * 7 % 26 = 22).
  static std::string pattern(std::size_t n) {
    std::string text(n, '\0');
    for (std::size_t i = 0; i < n; ++i) text[i] = static_cast<char>('A' + i * 7 % 26);
    return text;
  }

  // Every entry a search finds, by name.
  std::map<std::string, Found> search(const std::string& searchName, std::uint16_t mask) {
    std::map<std::string, Found> found;
    // The name field starts at 0x1E (30) and takes 13 bytes, 8.3 with its dot and final zero,
    // which makes 43.
    std::vector<std::uint8_t> dta(43);
    pc::Registers set;
    set.ax = 0x1A00;
    set.dsDx = dta;
    machine.interrupt(0x21, set);
    // Both calls put their result in the transfer area, so function 1Ah must set it first. Carry
    // ends the loop, and a search without a match returns an empty map.
    for (pc::Registers r = call(0x4E00, searchName, mask); !r.carry; r = handleCall(0x4F00, 0)) {
      const auto word = [&](std::size_t at) { return std::uint16_t(dta[at] | dta[at + 1] << 8); };
      const std::string name(reinterpret_cast<const char*>(&dta[0x1E]));
      found[name] = {dta[0x15], word(0x16), word(0x18),
                     std::uint32_t{word(0x1A)} | std::uint32_t{word(0x1C)} << 16};
    }
    return found;
  }

  static std::set<std::string> names(const std::map<std::string, Found>& found) {
    std::set<std::string> result;
    for (const auto& [name, entry] : found) result.insert(name);
    return result;
  }
};

TEST_F(FatReadTest, SearchesSeeNamesAttributesDatesAndSizes) {
  // 0x16 adds hidden (0x02), system (0x04) and directory (0x10) entries; the volume label needs
  // 0x08 and so stays out.
  const auto all = search("A:\\*.*", 0x16);
  ASSERT_EQ(names(all),
            (std::set<std::string>{"HIDDEN.SYS", "LONGFI~1.TXT", "README.TXT", "RO.DAT", "SUB"}));
  EXPECT_EQ(all.at("README.TXT").attributes, 0x20);
  // Seconds are stored halved, so 04:05:06 ends in 3; years count from 1980, so 2001 is 21.
  EXPECT_EQ(all.at("README.TXT").time, 4 << 11 | 5 << 5 | 3);
  EXPECT_EQ(all.at("README.TXT").date, 21 << 9 | 2 << 5 | 3);
  EXPECT_EQ(all.at("README.TXT").size, 5u);
  EXPECT_EQ(all.at("HIDDEN.SYS").attributes, 0x26);
  EXPECT_EQ(all.at("HIDDEN.SYS").time, 23 << 11 | 59 << 5 | 29);
  EXPECT_EQ(all.at("HIDDEN.SYS").date, 19 << 9 | 12 << 5 | 31);
  EXPECT_EQ(all.at("RO.DAT").attributes, 0x21);
  EXPECT_EQ(all.at("SUB").attributes, 0x10);
  EXPECT_EQ(all.at("SUB").size, 0u);

  struct Case {
    const char* searchName;
    std::uint16_t mask;
    std::set<std::string> expected;
  };
  // Read-only and archive bits in the mask neither admit nor exclude anything, so RO.DAT appears
  // even with mask 0, whereas 0x08 alone finds just the label.
  const Case cases[] = {
      {.searchName = "A:\\*.*", .mask = 0x00, .expected = {"LONGFI~1.TXT", "README.TXT", "RO.DAT"}},
      {.searchName = "A:\\*.SYS", .mask = 0x06, .expected = {"HIDDEN.SYS"}},
      {.searchName = "A:\\R*.*", .mask = 0x21, .expected = {"README.TXT", "RO.DAT"}},
      {.searchName = "A:\\*.*", .mask = 0x08, .expected = {"FK3DISK"}},
      {.searchName = "A:\\SUB\\*.*", .mask = 0x10, .expected = {".", "..", "INNER.BIN"}},
      {.searchName = "A:\\SUB\\*.*", .mask = 0x00, .expected = {"INNER.BIN"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.searchName);
    EXPECT_EQ(names(search(c.searchName, c.mask)), c.expected);
  }
  EXPECT_EQ(search("A:\\SUB\\*.*", 0x10).at("INNER.BIN").size, 5000u);
}

TEST_F(FatReadTest, FilesReadBackWhole) {
  EXPECT_EQ(readFile("A:\\README.TXT"), "hello");
  EXPECT_TRUE(readFile("A:\\SUB\\INNER.BIN") == pattern(5000));
  EXPECT_EQ(readFile("A:\\LONGFI~1.TXT"), "long");
  ASSERT_FALSE(call(0x3B00, "A:\\SUB").carry);
  EXPECT_TRUE(readFile("INNER.BIN") == pattern(5000));

  // The open file's date and time are the entry's.
  const std::uint16_t h = open("A:\\HIDDEN.SYS");
  const pc::Registers times = handleCall(0x5700, h);
  EXPECT_EQ(times.cx, 23 << 11 | 59 << 5 | 29);
  EXPECT_EQ(times.dx, 19 << 9 | 12 << 5 | 31);
  close(h);
}

TEST_F(FatReadTest, NamesThatAreNotThereAreRefusedAsDosRefusesThem) {
  struct Case {
    std::uint16_t ax;
    const char* name;
    std::uint16_t code;
  };
  // A missing last component gives 2, a missing directory or a file used as one gives 3, and
  // opening a directory, or a read-only file for writing, gives 5.
  const Case cases[] = {
      {.ax = 0x3D00, .name = "A:\\MISSING.TXT", .code = 2},
      {.ax = 0x3D00, .name = "A:\\NOPE\\INNER.BIN", .code = 3},
      {.ax = 0x3D00, .name = "A:\\README.TXT\\X", .code = 3},
      {.ax = 0x3D00, .name = "A:\\SUB", .code = 5},
      {.ax = 0x3B00, .name = "A:\\README.TXT", .code = 3},
      {.ax = 0x4300, .name = "A:\\MISSING.TXT", .code = 2},
      {.ax = 0x3D01, .name = "A:\\RO.DAT", .code = 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(failure(call(c.ax, c.name)), c.code);
  }
}

TEST_F(FatReadTest, FreeSpaceIsWhatMtoolsCounts) {
  const std::string listing = must("mdir -i a.img ::");
  std::string digits;
  const std::size_t end = listing.find(" bytes free");
  // Collects the digits of that line one by one, since mdir separates groups of digits with
  // spaces.
  for (std::size_t i = listing.rfind('\n', end) + 1; i < end; ++i) {
    if (std::isdigit(static_cast<unsigned char>(listing[i]))) digits += listing[i];
  }
  pc::Registers r;
  r.ax = 0x3600;
  // Drive numbers start at 1 for A here, as 0 means the current drive.
  r.dx = 1;
  machine.interrupt(0x21, r);
  EXPECT_EQ(std::uint64_t{r.ax} * r.bx * r.cx, std::stoull(digits));
}

}  // namespace
}  // namespace fat_test
