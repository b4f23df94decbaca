/*
 * Compares the whole text that pageEndingWords returns with literal sentences, so any change of
 * wording, spacing or order fails a case. Small helpers build the endings, and one table pairs
 * each ending with the files found installed, or nullopt, and the text expected. The cases cover
 * an installation with and without a zip, a failed copy, Esc with and without a directory made,
 * and a refused drive.
 */
#include "page_ending.h"

#include <gtest/gtest.h>

#include "flow/installer_state.h"

namespace web {
namespace {

// Fields other than these two keep their defaults; failedCopy and leftInMadeDirectory start from
// this and fill in more.
host::Ending endingOf(int status, std::string complaint = {}) {
  host::Ending ending;
  ending.status = status;
  ending.complaint = std::move(complaint);
  return ending;
}

// A copy that failed at the 13th file, the first 12 in C:\FK3 of the page's
// drive in memory.
host::Ending failedCopy() {
  host::Ending ending = endingOf(2);
  host::InstalledPlace target;
  // Drives count from A: as 0, so 2 agrees with the C: in dosPath.
  target.drive = 2;
  target.directory = {"FK3"};
  target.dosPath = "C:\\FK3";
  target.host = "/memory/C/FK3";
  ending.target = target;
  for (int i = 0; i < flow::FileCount; ++i) {
    host::FileOutcome file;
    file.name = std::string(flow::Manifest()[static_cast<std::size_t>(i)]);
    // Indexes 0 to 11 are Copied, 12 is Failed and the rest NotReached, which gives the expected
    // "12 of the 36 files".
    file.status = i < 12 ? host::FileStatus::Copied
                         : (i == 12 ? host::FileStatus::Failed : host::FileStatus::NotReached);
    file.present = i < 12;
    if (i == 12) file.error = "Disk full";
    ending.files.push_back(file);
  }
  ending.error = "Disk full";
  return ending;
}

// Esc at the disk prompt once the program had made C:\FK3 at `where`.
host::Ending leftInMadeDirectory(std::filesystem::path where, bool inImage) {
  host::Ending ending = endingOf(3);
  // The flag selects between the two wordings expected below: the bare host path, or the path
  // after "in the disk image".
  ending.made = host::InstalledPlace{2, {"FK3"}, "C:\\FK3", std::move(where), inImage};
  return ending;
}

TEST(PageEnding, StatusMeaningWhatIsInstalledAndWhatToDownload) {
  // These two differ only in zipName: an empty one must drop the download sentence and change
  // nothing else. The byte count is long enough to need two commas.
  const InstalledFiles all{"C:\\FK3", 36, 1234567, "FK3.zip"};
  const InstalledFiles inImage{"C:\\FK3", 36, 1234567, ""};
  // Taken from the manifest at the index failedCopy marks as failed, so the expected text follows
  // the manifest's own name.
  const std::string thirteenth(flow::Manifest()[12]);
  struct Case {
    host::Ending ending;
    std::optional<InstalledFiles> installed;
    std::string said;
  };
  const Case cases[] = {
      {endingOf(0), all,
       "The installer ended with status 0 (installed). C:\\FK3 holds the 36 files of "
       "FolioKeeperSuite 3 (1,234,567 bytes). Download them below as FK3.zip."},
      {endingOf(0), inImage,
       "The installer ended with status 0 (installed). C:\\FK3 holds the 36 files of "
       "FolioKeeperSuite 3 (1,234,567 bytes)."},
      // The command line's own lines, then what the page offers.
      {failedCopy(), InstalledFiles{"C:\\FK3", 12, 40960, "FK3.zip"},
       "The installer ended with status 2 (a copy failed). The copy of " + thirteenth +
           " failed: Disk full. C:\\FK3 (/memory/C/FK3) holds 12 of the 36 files. Download what "
           "is there below as FK3.zip."},
      {endingOf(3), std::nullopt,
       "The installer ended with status 3 (left with Esc). Left with Esc before the first "
       "screen; nothing was copied."},
      // The page's drives start afresh with every run: the directory made is
      // not there for the next one to ask about.
      {leftInMadeDirectory("/memory/C/FK3", false), std::nullopt,
       "The installer ended with status 3 (left with Esc). Left with Esc before the first "
       "screen; nothing was copied. C:\\FK3 (/memory/C/FK3) was made and is left empty in this "
       "run's C:; the next run starts without it."},
      {leftInMadeDirectory("/disks/OFFICE.IMG", true), std::nullopt,
       "The installer ended with status 3 (left with Esc). Left with Esc before the first "
       "screen; nothing was copied. C:\\FK3 (in the disk image /disks/OFFICE.IMG) was made and "
       "is left empty in this run's C:; the next run starts without it."},
      {endingOf(66, "drive C: /disks/C.IMG: not a FAT disk image"), std::nullopt,
       "The installer ended with status 66 (a drive cannot be used or is in use): drive C: "
       "/disks/C.IMG: not a FAT disk image."},
  };
  for (const Case& c : cases) {
    // Several cases share status 0 or 3, so on a failure the compared strings, not the printed
    // status, tell which one it was.
    EXPECT_EQ(pageEndingWords(c.ending, c.installed), c.said) << c.ending.status;
  }
}

}  // namespace
}  // namespace web
