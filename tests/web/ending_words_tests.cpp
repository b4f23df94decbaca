/*
 * Checks the sentence that endingWords makes from an exit status, a complaint and what is
 * installed. One table drives the test and each row compares the whole text, so wording, digit
 * grouping and punctuation are all fixed.
 */
#include "ending_words.h"

#include <gtest/gtest.h>

namespace web {
namespace {

host::Ending endingOf(int status, std::string complaint = {}) {
  host::Ending ending;
  ending.status = status;
  ending.complaint = std::move(complaint);
  return ending;
}

TEST(EndingWords, StatusMeaningWhatIsInstalledAndWhatToDownload) {
  // The expected wording follows the file count: 36 gives "holds the 36 files", 12 gives "holds 12
  // of the 36 files". The byte count goes in plain, 1234567, and comes out grouped as 1,234,567.
  const InstalledFiles all{"C:\\FK3", 36, 1234567, "FK3.zip"};
  const InstalledFiles some{"D:\\APPS\\FK3", 12, 40960, "FK3.zip"};
  const InstalledFiles inImage{"C:\\FK3", 36, 1234567, ""};
  struct Case {
    host::Ending ending;
    std::optional<InstalledFiles> installed;
    std::string said;
  };
  const Case cases[] = {
      {endingOf(0), all,
       "The installer ended with status 0 (installed). C:\\FK3 holds the 36 files of "
       "FolioKeeperSuite 3 (1,234,567 bytes); download them below as FK3.zip."},
      {endingOf(2), some,
       "The installer ended with status 2 (a copy failed). D:\\APPS\\FK3 holds 12 of the 36 "
       "files of FolioKeeperSuite 3 (40,960 bytes); download what is there below as FK3.zip."},
      {endingOf(3), inImage,
       "The installer ended with status 3 (left with Esc). C:\\FK3 holds the 36 files of "
       "FolioKeeperSuite 3 (1,234,567 bytes)."},
      {endingOf(3), std::nullopt,
       "The installer ended with status 3 (left with Esc). Nothing was installed."},
      {endingOf(66, "drive C: /disks/C.IMG: not a FAT disk image"), std::nullopt,
       "The installer ended with status 66 (a drive cannot be used or is in use): drive C: "
       "/disks/C.IMG: not a FAT disk image."},
  };
  for (const Case& c : cases) {
    // Two rows share status 3, so the printed status alone does not tell which of them failed.
    EXPECT_EQ(endingWords(c.ending, c.installed), c.said) << c.ending.status;
  }
}

}  // namespace
}  // namespace web
