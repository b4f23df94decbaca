#include "host/drive_option.h"

#include <gtest/gtest.h>

#include "host/usage_error.h"

namespace host {
namespace {

TEST(DriveOption, ParsesEveryOption) {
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
  const Case cases[] = {
      {"", "expected L=DIR"},
      {"C", "expected L=DIR"},
      {"C=", "expected L=DIR"},
      {"1=/tmp", "expected L=DIR"},
      {"CC=/tmp", "expected L=DIR"},
      {"C=,floppy", "directory is missing"},
      {"C=/tmp,", "empty drive option"},
      {"C=/tmp,,floppy", "empty drive option"},
      {"C=/tmp,fast", "unknown drive option 'fast'"},
      {"C=/tmp,floppy=1", "unknown drive option"},
      {"C=/tmp,size", "unknown drive option"},
      {"C=/tmp,size=", "size= needs a number"},
      {"C=/tmp,size=-1", "size= needs a number"},
      {"C=/tmp,size=12k", "size= needs a number"},
      {"C=/tmp,free=99999999999999999999999", "free= needs a number"},
      {"C=/tmp,size=100,free=101", "free= is larger than size="},
      {"C=/tmp,bad=", "bad= needs a DOS file name"},
      {"C=/tmp,bad=TOOLONGNAME.COM", "bad= needs a DOS file name"},
      {"C=/tmp,bad=A.COMX", "bad= needs a DOS file name"},
      {"C=/tmp,bad=DIR\\FK.COM", "bad= needs a DOS file name"},
      {"C=/tmp,bad=A B", "bad= needs a DOS file name"},
      {"C=/tmp,bad=A.B@", "bad=NAME@ needs a number"},
      {"C=/tmp,bad=A.B@1k", "bad=NAME@ needs a number"},
      {"C=/tmp,bad=A.B@4294967296", "bad=NAME@ needs an offset below 4 GiB"},
  };
  for (const Case& c : cases) {
    try {
      parseDriveOption(c.text);
      ADD_FAILURE() << c.text << " was accepted";
    } catch (const UsageError& e) {
      const std::string message = e.what();
      EXPECT_NE(message.find("--drive"), std::string::npos) << message;
      EXPECT_NE(message.find(c.expected), std::string::npos) << c.text << ": " << message;
    }
  }
}

TEST(DriveOption, DosFileNames) {
  const std::pair<const char*, bool> cases[] = {
      {"FK.COM", true},  {"README", true}, {"HP-5196L.LBL", true}, {"A.B", true},
      {"", false},       {".COM", false},  {"A.", false},          {"ABCDEFGHI", false},
      {"A.BCDE", false}, {"A.B.C", false}, {"A*.COM", false},      {"A:B", false},
      {"A/B", false},    {"A\"B", false},  {"\x01X", false},
  };
  for (const auto& [name, valid] : cases) EXPECT_EQ(isDosFileName(name), valid) << name;
}

TEST(DriveOption, DriveLetters) {
  EXPECT_EQ(parseDriveLetter("a", "--current"), 'A');
  EXPECT_EQ(parseDriveLetter("Z:", "--current"), 'Z');
  for (const char* bad : {"", "1", "AB", "A:\\", "@"}) {
    EXPECT_THROW(parseDriveLetter(bad, "--no-disk"), UsageError) << bad;
  }
}

}  // namespace
}  // namespace host
