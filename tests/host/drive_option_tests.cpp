/*
 * Checks how the text of a --drive option, L=DIR followed by settings after commas, becomes a
 * DriveOption, and which texts end in a UsageError instead. The checks for DOS file names and for
 * drive letters are also called directly, so their limits are tested without a whole option around
 * them.
 */
#include "host/drive_option.h"

#include <gtest/gtest.h>

#include "host/usage_error.h"

namespace host {
namespace {

TEST(DriveOption, ParsesEveryOption) {
  // The drive letter and the bad file names come back in upper case, while the path keeps its case
  // and its blank. A bad= without @ gets offset 0, and a second bad= adds to the list. free= is
  // one byte below size=, which it must not exceed.
  const DriveOption d = parseDriveOption(
      "c=/tmp/disk c,floppy,readonly,size=362496,free=362495,bad=fk.com,bad=A.B@4096");
  EXPECT_EQ(d.letter, 'C');
  EXPECT_EQ(d.path, "/tmp/disk c");
  EXPECT_TRUE(d.floppy);
  EXPECT_TRUE(d.readOnly);
  EXPECT_EQ(d.sizeBytes, 362496u);
  EXPECT_EQ(d.freeBytes, 362495u);
  EXPECT_EQ(d.badFiles, (std::vector<pc::kernel::BadFile>{{"FK.COM", 0}, {"A.B", 4096}}));
}

TEST(DriveOption, PlainDirectoryHasNoOptions) {
  // Only the first = splits the letter from the directory, so a later one belongs to the path.
  const DriveOption d = parseDriveOption("A=sample=disk");
  EXPECT_EQ(d.letter, 'A');
  EXPECT_EQ(d.path, "sample=disk");
  EXPECT_FALSE(d.floppy || d.readOnly || d.sizeBytes || d.freeBytes);
}

TEST(DriveOption, RefusesMalformedTextNamingIt) {
  struct Case {
    const char* text;
    const char* expected;  // part of the message
  };
  // "C=" fails as a whole, but "C=,floppy" has text after the = and fails for its empty directory.
  // 4294967296 is 2 to the 32nd, the first offset that is not below 4 GiB.
  const Case cases[] = {
      {.text = "", .expected = "expected L=DIR"},
      {.text = "C", .expected = "expected L=DIR"},
      {.text = "C=", .expected = "expected L=DIR"},
      {.text = "1=/tmp", .expected = "expected L=DIR"},
      {.text = "CC=/tmp", .expected = "expected L=DIR"},
      {.text = "C=,floppy", .expected = "directory is missing"},
      {.text = "C=/tmp,", .expected = "empty drive option"},
      {.text = "C=/tmp,,floppy", .expected = "empty drive option"},
      {.text = "C=/tmp,fast", .expected = "unknown drive option 'fast'"},
      {.text = "C=/tmp,floppy=1", .expected = "unknown drive option"},
      {.text = "C=/tmp,size", .expected = "unknown drive option"},
      {.text = "C=/tmp,size=", .expected = "size= needs a number"},
      {.text = "C=/tmp,size=-1", .expected = "size= needs a number"},
      {.text = "C=/tmp,size=12k", .expected = "size= needs a number"},
      {.text = "C=/tmp,free=99999999999999999999999", .expected = "free= needs a number"},
      {.text = "C=/tmp,size=100,free=101", .expected = "free= is larger than size="},
      {.text = "C=/tmp,bad=", .expected = "bad= needs a DOS file name"},
      {.text = "C=/tmp,bad=TOOLONGNAME.COM", .expected = "bad= needs a DOS file name"},
      {.text = "C=/tmp,bad=A.COMX", .expected = "bad= needs a DOS file name"},
      {.text = "C=/tmp,bad=DIR\\FK.COM", .expected = "bad= needs a DOS file name"},
      {.text = "C=/tmp,bad=A B", .expected = "bad= needs a DOS file name"},
      {.text = "C=/tmp,bad=A.B@", .expected = "bad=NAME@ needs a number"},
      {.text = "C=/tmp,bad=A.B@1k", .expected = "bad=NAME@ needs a number"},
      {.text = "C=/tmp,bad=A.B@4294967296", .expected = "bad=NAME@ needs an offset below 4 GiB"},
  };
  for (const Case& c : cases) {
    try {
      parseDriveOption(c.text);
      // Reached only when nothing was thrown; without it an accepted text would pass the test
      // unnoticed.
      ADD_FAILURE() << c.text << " was accepted";
    } catch (const UsageError& e) {
      const std::string message = e.what();
      EXPECT_NE(message.find("--drive"), std::string::npos) << message;
      EXPECT_NE(message.find(c.expected), std::string::npos) << c.text << ": " << message;
    }
  }
}

TEST(DriveOption, DosFileNames) {
  struct Case {
    const char* name;
    bool valid;
  };
  // One to eight characters, then optionally a dot and one to three more: HP-5196L.LBL fills both
  // parts exactly, ABCDEFGHI is one too long.
  const Case cases[] = {
      {.name = "FK.COM", .valid = true},
      {.name = "README", .valid = true},
      {.name = "HP-5196L.LBL", .valid = true},
      {.name = "A.B", .valid = true},
      {.name = "", .valid = false},
      {.name = ".COM", .valid = false},
      {.name = "A.", .valid = false},
      {.name = "ABCDEFGHI", .valid = false},
      {.name = "A.BCDE", .valid = false},
      {.name = "A.B.C", .valid = false},
      {.name = "A*.COM", .valid = false},
      {.name = "A:B", .valid = false},
      {.name = "A/B", .valid = false},
      {.name = "A\"B", .valid = false},
      {.name = "\x01X", .valid = false},
  };
  for (const auto& [name, valid] : cases) EXPECT_EQ(isDosFileName(name), valid) << name;
}

TEST(DriveOption, DriveLetters) {
  EXPECT_EQ(parseDriveLetter("a", "--current"), 'A');
  EXPECT_EQ(parseDriveLetter("Z:", "--current"), 'Z');
  // @ is the character just before A in ASCII, so it catches a range check that starts one too
  // early.
  for (const char* bad : {"", "1", "AB", "A:\\", "@"}) {
    EXPECT_THROW(parseDriveLetter(bad, "--no-disk"), UsageError) << bad;
  }
}

}  // namespace
}  // namespace host
