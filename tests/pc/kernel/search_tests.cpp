// Find first and find next: the DTA, wildcards and the attribute rules.

#include <fcntl.h>

#include "kernel_fixture.h"
#include "pc/kernel/dos_time.h"

namespace kernel_test {
namespace {

// Runs searches through the DTA as a program would. Find next is given no pattern; it goes on from
// the record find first left in the DTA, so the buffer must stay in place between calls. The 0xEE
// filling makes bytes the kernel did not write stand out.
class SearchTest : public KernelTest {
 protected:
  // The names a search finds, in order, each with its attribute byte.
  std::vector<std::string> find(const std::string& pattern, std::uint16_t mask) {
    std::vector<std::string> found;
    pc::Registers setDta;
    setDta.ax = 0x1A00;
    setDta.dsDx = dta;
    call(setDta);
    pc::Registers r = call(0x4E00, pattern, mask);
    // Only the code of find first is kept. The 18 that ends a successful listing is checked in the
    // loop and does not show up here.
    lastCode = failure(r);
    while (!r.carry) {
      // The entry is read before find next overwrites it. The attribute byte is written in
      // decimal, so a plain file gives "PLAIN.TXT/32".
      found.push_back(name() + "/" + std::to_string(dta[21]));
      pc::Registers next;
      next.ax = 0x4F00;
      r = call(next);
      if (r.carry) {
        EXPECT_EQ(r.ax, 18);
      }
    }
    return found;
  }
  // Reads up to the zero byte. The 13 bytes from offset 30 hold eight characters, a dot, three
  // characters and that zero.
  std::string name() const { return reinterpret_cast<const char*>(&dta[30]); }

  std::vector<std::uint8_t> dta = std::vector<std::uint8_t>(43, 0xEE);
  std::uint16_t lastCode = 0;
};

// The stamp stands for 2010-03-04 09:08:14, with 7 in the seconds field for 14. Time, date and
// size are stored low byte first.
TEST_F(SearchTest, TheDtaHoldsTheEntryFound) {
  writeHost(c() / "README.TXT", "12345");
  const pc::Stamp stamp{(9 << 11) | (8 << 5) | 7, (30 << 9) | (3 << 5) | 4};
  // UTIME_OMIT leaves the access time alone; only the modification time is set.
  const timespec times[2] = {{0, UTIME_OMIT}, {pc::kernel::timeOf(stamp), 0}};
  ::utimensat(AT_FDCWD, (c() / "README.TXT").c_str(), times, 0);
  ASSERT_EQ(find("C:\\README.TXT", 0).size(), 1u);
  EXPECT_EQ(dta[21], 0x20);
  EXPECT_EQ(dta[22] | dta[23] << 8, stamp.time);
  EXPECT_EQ(dta[24] | dta[25] << 8, stamp.date);
  EXPECT_EQ(dta[26] | dta[27] << 8 | dta[28] << 16 | dta[29] << 24, 5);
  EXPECT_EQ(name(), "README.TXT");
  // README.TXT takes offsets 30 to 39 and its zero byte 40. The rest of the field must be cleared
  // too, not left at 0xEE.
  for (std::size_t i = 30 + 11; i < 43; ++i) EXPECT_EQ(dta[i], 0) << i;
  EXPECT_EQ(dta[0], 3);  // drive C, counted from 1
}

// The hidden, system and directory bits of the mask add such entries to the plain files. Read-only
// and archive bits make no difference, so mask 0x21 finds the same as 0, and RO.TXT is found with
// either. Mask 0x08 finds no files at all. Results come sorted by name, not in the order the files
// were made.
TEST_F(SearchTest, AttributeMasksAndWildcardsSelectEntries) {
  const bool xattrs = xattrsWork(c());
  writeHost(c() / "PLAIN.TXT", "");
  writeHost(c() / "RO.TXT", "");
  ::chmod((c() / "RO.TXT").c_str(), 0444);
  fs::create_directory(c() / "DIR");
  fs::create_directory(c() / "ARCHDIR");
  writeHost(c() / "LONG-HOST-NAME.TXT", "");
  if (xattrs) {
    writeHost(c() / "HIDDEN.TXT", "");
    ::setxattr((c() / "HIDDEN.TXT").c_str(), "user.DOSATTRIB", "0x22", 4, 0);
    writeHost(c() / "SYSTEM.TXT", "");
    ::setxattr((c() / "SYSTEM.TXT").c_str(), "user.DOSATTRIB", "0x24", 4, 0);
    ::setxattr((c() / "ARCHDIR").c_str(), "user.DOSATTRIB", "0x30", 4, 0);
  }
  struct Case {
    std::string pattern;
    std::uint16_t mask;
    std::vector<std::string> found;
    // Set where the expected list holds an entry whose attributes come from an extended attribute.
    // Cases without it give the same list on any file system, since their masks or patterns leave
    // those entries out.
    bool needsXattrs;
  };
  const Case cases[] = {
      {.pattern = "C:\\*.*",
       .mask = 0x00,
       .found = {"PLAIN.TXT/32", "RO.TXT/33"},
       .needsXattrs = false},
      {.pattern = "C:\\*.*",
       .mask = 0x21,
       .found = {"PLAIN.TXT/32", "RO.TXT/33"},
       .needsXattrs = false},
      {.pattern = "C:\\*.*",
       .mask = 0x10,
       .found = {"ARCHDIR/48", "DIR/16", "PLAIN.TXT/32", "RO.TXT/33"},
       .needsXattrs = true},
      {.pattern = "C:\\*.*",
       .mask = 0x02,
       .found = {"HIDDEN.TXT/34", "PLAIN.TXT/32", "RO.TXT/33"},
       .needsXattrs = true},
      {.pattern = "C:\\*.*",
       .mask = 0x27,
       .found = {"HIDDEN.TXT/34", "PLAIN.TXT/32", "RO.TXT/33", "SYSTEM.TXT/36"},
       .needsXattrs = true},
      {.pattern = "C:\\*.*", .mask = 0x08, .found = {}, .needsXattrs = false},
      {.pattern = "C:\\D*", .mask = 0x10, .found = {"DIR/16"}, .needsXattrs = false},
      {.pattern = "C:\\?????.TXT",
       .mask = 0x00,
       .found = {"PLAIN.TXT/32", "RO.TXT/33"},
       .needsXattrs = false},  // ? matches blanks
      {.pattern = "C:\\R?.*", .mask = 0x00, .found = {"RO.TXT/33"}, .needsXattrs = false},
      {.pattern = "C:\\*", .mask = 0x00, .found = {}, .needsXattrs = false},
      {.pattern = "C:\\DIR", .mask = 0x00, .found = {}, .needsXattrs = false},
      {.pattern = "C:\\LONG-HOS.TXT", .mask = 0x00, .found = {}, .needsXattrs = false},
  };
  for (const Case& c : cases) {
    if (c.needsXattrs && !xattrs) continue;
    EXPECT_EQ(find(c.pattern, c.mask), c.found) << c.pattern << " " << c.mask;
  }
}

// The dot entries count as directories, so they appear only when the mask has 0x10. The root has
// none.
TEST_F(SearchTest, SubdirectoriesShowTheirDotEntries) {
  fs::create_directories(c() / "FK3" / "SUB");
  writeHost(c() / "FK3" / "A.TXT", "");
  EXPECT_EQ(find("C:\\FK3\\*.*", 0x10),
            (std::vector<std::string>{"./16", "../16", "A.TXT/32", "SUB/16"}));
  EXPECT_EQ(find("C:\\FK3\\*.*", 0x00), (std::vector<std::string>{"A.TXT/32"}));
  EXPECT_EQ(find("C:\\*.*", 0x10), (std::vector<std::string>{"FK3/16"}));
}

// Code 18 means the directory was reached but nothing matched, and 3 that the path or pattern was
// refused. A pattern ending in a backslash names no entry and gives 18, even for the root, which
// holds two entries here.
TEST_F(SearchTest, FailuresAreNoMoreFilesOrPathNotFound) {
  fs::create_directory(c() / "EMPTY");
  writeHost(c() / "FILE.TXT", "");
  struct Case {
    std::string pattern;
    std::uint16_t code;
  };
  const Case cases[] = {
      {.pattern = "C:\\EMPTY\\*.TXT", .code = 18},
      {.pattern = "C:\\NOTHING.*", .code = 18},
      {.pattern = "C:\\", .code = 18},
      {.pattern = "C:\\EMPTY\\", .code = 18},
      {.pattern = "C:\\NONE\\*.*", .code = 3},
      {.pattern = "C:\\FILE.TXT\\*.*", .code = 3},
      {.pattern = "Q:\\*.*", .code = 3},
      {.pattern = "C:\\A+B", .code = 3},
      {.pattern = "C:\\D?R\\*.*", .code = 3},
      {.pattern = "", .code = 3},
      {.pattern = "C:\\..\\*.*", .code = 3},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(find(c.pattern, 0x10).empty()) << c.pattern;
    EXPECT_EQ(lastCode, c.code) << c.pattern;
  }
}

// An area of zeros holds no search to go on with, so find next reports 18 as if the listing had
// ended.
TEST_F(SearchTest, FindNextNeedsTheDtaOfASearch) {
  std::vector<std::uint8_t> fresh(43, 0);
  pc::Registers setDta;
  setDta.ax = 0x1A00;
  setDta.dsDx = fresh;
  call(setDta);
  pc::Registers next;
  next.ax = 0x4F00;
  EXPECT_EQ(failure(call(next)), 18);
  // A transfer area too small for a search record is never written past.
  std::vector<std::uint8_t> tiny(20, 0xEE);
  setDta.dsDx = tiny;
  call(setDta);
  // With a matching file present, the 18 below can only come from the size of the area: 20 bytes,
  // where a record takes 43.
  writeHost(c() / "A.TXT", "");
  EXPECT_EQ(failure(call(0x4E00, "C:\\*.*", 0)), 18);
  EXPECT_EQ(tiny, std::vector<std::uint8_t>(20, 0xEE));
}

}  // namespace
}  // namespace kernel_test
