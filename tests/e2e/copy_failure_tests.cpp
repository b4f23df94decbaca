#include <gtest/gtest.h>

#include "installer_run.h"
#include "test_support/report_check.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

// Each run asks for its report, which must agree with how it ended and with
// what it left in drive C: (test_support/report_check.h).
class CopyFailure : public InstallerRun {
 protected:
  Outcome run(const std::string& keys, Drives drives = {}) {
    drives.more.insert(drives.more.end(), {"--report", report.string()});
    Outcome o = InstallerRun::run(keys, drives);
    EXPECT_EQ(test_support::checkReport(report, o.status), "") << keys;
    return o;
  }

  const fs::path report = temp.path() / "report.json";
};

// The error box: rows 12 to 18, columns 6 to 74 in black on light grey, the
// title in light grey on black, the text centred with equal blanks around it.
void expectErrorBox(const Screen& s, const std::string& text, std::size_t pad) {
  for (int row = 12; row <= 18; ++row) {
    EXPECT_EQ(s.attribute(row, 5), 7) << row;
    EXPECT_EQ(s.attribute(row, 75), 7) << row;
    for (int column = 6; column <= 74; ++column) {
      if (row == 13 && column >= 35 && column <= 45) continue;
      ASSERT_EQ(s.attribute(row, column), 112) << row << "," << column;
    }
  }
  EXPECT_EQ(s.text(13, 35, 11), "*  ERROR  *");
  EXPECT_EQ(s.attribute(13, 35), 7);
  const std::string line = std::string(pad, ' ') + text + std::string(pad, ' ');
  EXPECT_EQ(s.text(15, 7, static_cast<int>(line.size())), line);
  EXPECT_EQ(s.text(15, 7 + static_cast<int>(line.size()), 1), " ");
  EXPECT_EQ(s.text(16, 7, 67),
            "Unable to continue.  Please correct the problem and re-run INSTALL.");
  EXPECT_EQ(s.cursorRow, 25);
  EXPECT_EQ(s.cursorColumn, 1);
}

TEST_F(CopyFailure, DiskFillingUpShowsDiskIsFull) {
  // Enough free room to pass the check, not enough for every file.
  const Outcome o = run("{Enter}{Enter}{Enter}", onC(",free=400000"));
  ASSERT_EQ(o.status, 2) << o.err;
  expectErrorBox(o.screen, "Disk is full", 27);
  std::size_t present = 0;
  while (present < expectedManifest().size() &&
         fs::exists(c / "FK3" / expectedManifest()[present])) {
    EXPECT_TRUE(copied(c / "FK3", expectedManifest()[present]));
    ++present;
  }
  EXPECT_GT(present, 0u);
  EXPECT_LT(present, expectedManifest().size());
  // The file the disk could not hold is not left behind half written.
  for (std::size_t i = present; i < expectedManifest().size(); ++i) {
    EXPECT_FALSE(fs::exists(c / "FK3" / expectedManifest()[i])) << expectedManifest()[i];
  }
  EXPECT_EQ(countOf(o.trace, " TONE "), 2);
}

TEST_F(CopyFailure, ManifestFileMissingFromTheDisk) {
  fs::remove(disk / "LABEL.DAT");  // entry 6
  const Outcome o = run("{Enter}{Enter}{Enter}");
  ASSERT_EQ(o.status, 2) << o.err;
  expectErrorBox(o.screen, "File not found", 26);
  for (std::size_t i = 0; i < 5; ++i) EXPECT_TRUE(copied(c / "FK3", expectedManifest()[i]));
  EXPECT_FALSE(fs::exists(c / "FK3" / "LABEL.DAT"));
  EXPECT_FALSE(fs::exists(c / "FK3" / "BLOC.DAT"));
}

TEST_F(CopyFailure, UnreadableSectorOnTheDisk) {
  const Outcome o = run("{Enter}{Enter}{Enter}", onA(",floppy,readonly,bad=FK.HLP"));
  ASSERT_EQ(o.status, 2) << o.err;
  EXPECT_TRUE(copied(c / "FK3", "FK.COM"));
  EXPECT_FALSE(fs::exists(c / "FK3" / "FK.CFG"));
  EXPECT_EQ(o.screen.text(13, 35, 11), "*  ERROR  *");
}

TEST_F(CopyFailure, WriteProtectedDestination) {
  fs::create_directories(c / "FK3");
  const Outcome o = run("{Enter}Y{Enter}{Enter}", onC(",readonly"));
  ASSERT_EQ(o.status, 2) << o.err;
  EXPECT_EQ(o.screen.text(13, 35, 11), "*  ERROR  *");
  EXPECT_TRUE(fs::is_empty(c / "FK3"));
  // Whatever the text, it is centred: as many blanks before as after.
  const std::string line = o.screen.text(15, 7, 67);
  const auto first = line.find_first_not_of(' ');
  const auto last = line.find_last_not_of(' ');
  ASSERT_NE(first, std::string::npos);
  const std::size_t pad = first;
  EXPECT_EQ(o.screen.text(15, 7, static_cast<int>(2 * pad + last - first + 1)),
            std::string(pad, ' ') + line.substr(first, last - first + 1) + std::string(pad, ' '));
}

TEST_F(CopyFailure, DestinationNamesOver64BytesAreBadFilenames) {
  // 55 characters: FK.COM gives 62 bytes, FKUPDATE.COM (entry 4) 68.
  const std::string path = "C:\\AAAAAAAA\\BBBBBBBB\\CCCCCCCC\\DDDDDDDD\\EEEEEEEE\\FFFFFFF";
  ASSERT_EQ(path.size(), 55u);
  fs::create_directories(c / "AAAAAAAA" / "BBBBBBBB" / "CCCCCCCC" / "DDDDDDDD" / "EEEEEEEE");
  const Outcome o = run("{Alt+C}" + path + "{Enter}{Enter}{Enter}");
  ASSERT_EQ(o.status, 2) << o.err;
  expectErrorBox(o.screen, "Bad filename", 27);
  const fs::path target =
      c / "AAAAAAAA" / "BBBBBBBB" / "CCCCCCCC" / "DDDDDDDD" / "EEEEEEEE" / "FFFFFFF";
  for (std::size_t i = 0; i < 3; ++i) EXPECT_TRUE(copied(target, expectedManifest()[i]));
  EXPECT_FALSE(fs::exists(target / "FKUPDATE.COM"));
}

TEST_F(CopyFailure, LongTargetPathMovesTheProgressLinesDown) {
  // "- Copying " at column 8, the name, " to ", then the destination, which
  // starts on the next row when it does not fit in what is left of this one:
  // from 35 characters on for the 12-character names.
  struct Case {
    fs::path parent;  // made beforehand, below C:
    std::string leaf;
    int wrapped;
  };
  const Case cases[] = {
      {.parent = "LONGPATH/TO/THE/PRODUCT/FILES", .leaf = "H", .wrapped = 0},    // 34 characters
      {.parent = "LONGPATH/TO/THE/PRODUCT/FILES", .leaf = "HX", .wrapped = 11},  // 35
  };
  for (const Case& k : cases) {
    const std::string path = "C:\\LONGPATH\\TO\\THE\\PRODUCT\\FILES\\" + k.leaf;
    SCOPED_TRACE(path);
    fs::remove_all(c);
    fs::create_directories(c / k.parent);
    const Outcome o = run("{Alt+C}" + path + "{Enter}{Enter}{Enter}x");
    ASSERT_EQ(o.status, 0) << o.err;
    const Screen& s = o.screen;
    // The completion blanks columns 6 to 78 of the last progress row only.
    EXPECT_EQ(s.text(9, 1, 78), std::string(78, ' '));
    if (k.wrapped > 0) {
      EXPECT_EQ(s.text(9 + k.wrapped, 8, 23), "- Copying README.DOC to");
    }
    EXPECT_EQ(s.row(10 + k.wrapped), "");
    for (const std::string& name : expectedManifest())
      EXPECT_TRUE(copied(c / k.parent / k.leaf, name));
  }
}

}  // namespace
}  // namespace e2e
