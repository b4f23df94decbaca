#include "host/ending_words.h"

#include <gtest/gtest.h>

#include "flow/installer_state.h"

namespace host {
namespace {

// An ending with the manifest's files: the first `copied` copied (and
// there), then one file in `next`'s state, the rest not reached; the target
// C:\FK3 at /hd/FK3.
Ending endingWith(int status, std::size_t copied, std::optional<FileStatus> next = {}) {
  Ending ending;
  ending.status = status;
  ending.target = InstalledPlace{2, {"FK3"}, "C:\\FK3", "/hd/FK3", false};
  for (std::size_t i = 0; i < flow::Manifest().size(); ++i) {
    FileOutcome file;
    file.name = std::string(flow::Manifest()[i]);
    if (i < copied) {
      file.status = FileStatus::Copied;
      file.present = true;
      file.written = true;
    } else if (i == copied && next) {
      file.status = *next;
      file.present = *next == FileStatus::Failed;
      file.written = true;
      if (status == 2) file.error = "Disk is full";
    }
    ending.files.push_back(file);
  }
  if (status == 2) ending.error = "Disk is full";
  return ending;
}

TEST(EndingWords, EachEndingSaysWhatHappenedAndWhatTheTargetHolds) {
  struct Case {
    Ending ending;
    std::vector<std::string> lines;
  };
  Ending atPrompt = endingWith(3, 0);
  atPrompt.target.reset();
  // The program made C:\FK3 and was left before a file went into it.
  Ending madeOnly = atPrompt;
  madeOnly.made = InstalledPlace{2, {"FK3"}, "C:\\FK3", "/hd/FK3", false};
  Ending interruptedMadeOnly = madeOnly;
  interruptedMadeOnly.status = 143;
  // A directory made and then copied into is told by what it holds.
  Ending madeAndCopied = endingWith(3, 36);
  madeAndCopied.made = madeAndCopied.target;
  // The copy could not even create FK.HLP: the file there is an older one.
  Ending notReplaced = endingWith(2, 1, FileStatus::Failed);
  notReplaced.files[1].written = false;
  // Two finished copies were taken away by someone else afterwards.
  Ending takenSince = endingWith(130, 4, FileStatus::Removed);
  takenSince.files[0].present = takenSince.files[2].present = false;
  const Case cases[] = {
      {endingWith(0, 36), {"C:\\FK3 is /hd/FK3 on this computer."}},
      {endingWith(2, 11, FileStatus::Removed),
       {"The copy of FK3FULLS.XRF failed: Disk is full.",
        "C:\\FK3 (/hd/FK3) holds 11 of the 36 files; FK3FULLS.XRF was removed."}},
      {endingWith(2, 1, FileStatus::Failed),
       {"The copy of FK.HLP failed: Disk is full.",
        "C:\\FK3 (/hd/FK3) holds 2 of the 36 files; FK.HLP is the failed copy's and may be "
        "incomplete."}},
      {notReplaced,
       {"The copy of FK.HLP failed: Disk is full.",
        "C:\\FK3 (/hd/FK3) holds 2 of the 36 files; FK.HLP is the file that was there before, "
        "which the copy did not replace."}},
      {takenSince,
       {"The run was interrupted by signal 2 while copying LABEL.COM.",
        "C:\\FK3 (/hd/FK3) holds 2 of the 36 files; LABEL.COM was removed; 2 copied files are "
        "no longer there, taken away by another process."}},
      {atPrompt, {"Left with Esc before the first screen; nothing was copied."}},
      {endingWith(3, 36),
       {"Left with Esc before the first screen; 36 files were copied to "
        "C:\\FK3 (/hd/FK3)."}},
      {madeOnly,
       {"Left with Esc before the first screen; nothing was copied.",
        "C:\\FK3 (/hd/FK3) was made and is left empty; the next run asks whether to install "
        "into it."}},
      {interruptedMadeOnly,
       {"The run was interrupted by signal 15 before the first screen.",
        "C:\\FK3 (/hd/FK3) was made and is left empty; the next run asks whether to install "
        "into it."}},
      {madeAndCopied,
       {"Left with Esc before the first screen; 36 files were copied to "
        "C:\\FK3 (/hd/FK3)."}},
      {endingWith(130, 4, FileStatus::Removed),
       {"The run was interrupted by signal 2 while copying LABEL.COM.",
        "C:\\FK3 (/hd/FK3) holds 4 of the 36 files; LABEL.COM was removed."}},
      {endingWith(143, 4),
       {"The run was interrupted by signal 15 between the copies of two files.",
        "C:\\FK3 (/hd/FK3) holds 4 of the 36 files."}},
      {endingWith(65, 0), {}},
      {endingWith(74, 36), {}},
  };
  for (const Case& c : cases) EXPECT_EQ(endingLines(c.ending), c.lines) << c.ending.status;
}

TEST(EndingWords, AnImageTargetAndAHostileNameAreToldAsText) {
  Ending ending = endingWith(2, 0, FileStatus::Failed);
  ending.target->host = "/tmp/c\x1b[2J.img";
  ending.target->inImage = true;
  EXPECT_EQ(endingLines(ending).at(1),
            "C:\\FK3 (in the disk image /tmp/c\\x1B[2J.img) holds 1 of the 36 files; FK.COM is "
            "the failed copy's and may be incomplete.");
  // The run's own output, named as its option named it.
  Ending output = endingWith(143, 2);
  output.files[1].output = "--trace /tmp/t\x1b[2J";
  EXPECT_EQ(endingLines(output).at(1),
            "C:\\FK3 (/hd/FK3) holds 1 of the 36 files; FK.HLP there is the run's --trace "
            "/tmp/t\\x1B[2J, not a copy.");
}

// For a terminal whose locale has no UTF-8, every host name in the words
// (the directory, a changed disk, a run's output) comes as its bytes in
// escapes, which name it there; the DOS name and the program's words stay
// UTF-8, for the terminal to show with the stand-ins of its screen.
TEST(EndingWords, HostNamesForAnAsciiTerminalAreTheirBytes) {
  Ending made = endingWith(3, 0);
  made.target.reset();
  made.made = InstalledPlace{2, {"\x90T\x90"}, "C:\\\u00C9T\u00C9", "/hd/\u00C9T\u00C9", false};
  EXPECT_EQ(endingLines(made, NextRun::FindsTheDrivesAsLeft, Charset::Ascii).at(1),
            "C:\\\u00C9T\u00C9 (/hd/\\xC3\\x89T\\xC3\\x89) was made and is left empty; the "
            "next run asks whether to install into it.");
  EXPECT_EQ(endingLines(made).at(1),
            "C:\\\u00C9T\u00C9 (/hd/\u00C9T\u00C9) was made and is left empty; the next run asks "
            "whether to install into it.");

  Ending changed = endingWith(0, 36);
  changed.diskChange = DiskChange{"the disk image /tmp/\u00E9t\u00E9\x1b[2J.img", "was cut short"};
  EXPECT_EQ(endingLines(changed, NextRun::FindsTheDrivesAsLeft, Charset::Ascii).at(0),
            "C:\\FK3 was installed, but another process changed the disk image "
            "/tmp/\\xC3\\xA9t\\xC3\\xA9\\x1B[2J.img after the copy: it was cut short. The run "
            "cannot tell what C:\\FK3 holds now.");

  Ending output = endingWith(143, 2);
  output.files[1].output = "--report /tmp/r\u00E9sultat.json";
  EXPECT_EQ(endingLines(output, NextRun::FindsTheDrivesAsLeft, Charset::Ascii).at(1),
            "C:\\FK3 (/hd/FK3) holds 1 of the 36 files; FK.HLP there is the run's --report "
            "/tmp/r\\xC3\\xA9sultat.json, not a copy.");
}

}  // namespace
}  // namespace host
