#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "installer_run.h"
#include "test_support/loop_device.h"

// Outputs named inside the drives: an output never changes the disk the
// program reads from, never takes a file the installer writes, and is never
// written through a DOS request; one beside what the installer touches works
// as anywhere else.
namespace e2e {
namespace {

namespace fs = std::filesystem;
using test_support::LoopDevice;
using test_support::whyNoLoopDevices;

class OutputInDrive : public InstallerRun {
 protected:
  Outcome runWith(const std::vector<std::string>& outputs, const std::string& a,
                  const std::string& keys) {
    std::vector<std::string> arguments = {
        "--drive", "A=" + disk.string() + a, "--drive", "C=" + c.string(), "--keys", keys};
    arguments.insert(arguments.end(), outputs.begin(), outputs.end());
    return runProgramAsGiven(arguments, scratch);
  }

  bool diskUnchanged() const {
    for (const std::string& name : expectedManifest()) {
      if (readFile(disk / name) != readFile(sampleDiskPath() / name)) return false;
    }
    // Nothing was added either.
    const auto entries = std::distance(fs::directory_iterator(disk), fs::directory_iterator());
    return static_cast<std::size_t>(entries) == expectedManifest().size();
  }
};

// Cut to nothing at the start, a product file on a write-protected floppy
// would be copied as an empty file and the run would end with 0.
TEST_F(OutputInDrive, AnOutputInAWriteProtectedOrFloppyDriveIsRefusedNamingBoth) {
  const fs::path outside = temp.path() / "outside";
  fs::create_directory(outside);
  fs::create_symlink(disk / "README.DOC", outside / "link");
  fs::create_symlink(disk / "NEW.TXT", outside / "dangling");
  fs::create_hard_link(disk / "FK.COM", outside / "hard");
  struct Case {
    std::string option;
    fs::path path;
    std::string a;
    std::string named;  // the DOS file it would have changed
    std::string disk;
  };
  const Case cases[] = {
      {"--trace", disk / "README.DOC", ",floppy,readonly", "A:\\README.DOC",
       "a write-protected floppy disk"},
      {"--screen", disk / "NEW.TXT", ",floppy,readonly", "A:\\NEW.TXT",
       "a write-protected floppy disk"},
      {"--record", outside / "link", ",floppy,readonly", "A:\\README.DOC",
       "a write-protected floppy disk"},
      {"--screen", outside / "dangling", ",floppy,readonly", "A:\\NEW.TXT",
       "a write-protected floppy disk"},
      {"--trace", outside / "hard", ",floppy,readonly", "A:\\FK.COM",
       "a write-protected floppy disk"},
      {"--screen", disk / "FK.HLP", ",floppy", "A:\\FK.HLP", "a floppy disk"},
      {"--sound", disk / "WAIT.COM", ",readonly", "A:\\WAIT.COM", "a write-protected disk"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.option + " " + k.path.string());
    const std::string value = (k.option == "--sound" ? "wav:" : "") + k.path.string();
    const Outcome o = runWith({k.option, value}, k.a, "{Enter}{Enter}{Enter}x");
    EXPECT_EQ(o.status, 64) << o.err;
    EXPECT_NE(o.err.find(k.option + " " + value), std::string::npos) << o.err;
    EXPECT_NE(o.err.find(k.named + " on drive A:, " + k.disk), std::string::npos) << o.err;
    EXPECT_TRUE(diskUnchanged());
    EXPECT_FALSE(fs::exists(c / "FK3"));
  }
}

// The installer cannot take a file the run writes as an output: DOS finds
// it held open by another program. Such a run never ends with 0, and the
// output holds what it should.
TEST_F(OutputInDrive, AnOutputOnAFileTheInstallerWritesFailsTheCopyAndStaysWhole) {
  for (const char* name : {"FK.COM", "README.DOC"}) {
    SCOPED_TRACE(name);
    fs::remove_all(c / "FK3");
    fs::create_directory(c / "FK3");
    const fs::path output = c / "FK3" / name;
    const Outcome o =
        runWith({"--screen", output.string()}, ",floppy,readonly", "{Enter}Y{Enter}{Enter}{Enter}");
    EXPECT_EQ(o.status, 2) << o.err;
    const std::string dump = readFile(output);
    EXPECT_NE(dump.find("Access denied"), std::string::npos) << dump;
    EXPECT_NE(dump.find("FolioKeeperSuite 3 Installation Program"), std::string::npos);
    EXPECT_TRUE(diskUnchanged());
  }
}

// Over an installation, the output's name is one of the product's: the
// ending counts only the product's files and names that one as the output,
// never as a copy that failed and may be incomplete.
TEST_F(OutputInDrive, AnOutputOnAnInstalledFileIsToldAsTheOutputNotAsACopy) {
  ASSERT_EQ(runWith({}, ",floppy,readonly", "{Enter}{Enter}{Enter}x").status, 0);
  for (const char* option : {"--report", "--screen"}) {
    SCOPED_TRACE(option);
    const fs::path output = c / "FK3" / "FK.HLP";
    const Outcome o =
        runWith({option, output.string()}, ",floppy,readonly", "{Enter}Y{Enter}{Enter}{Enter}");
    EXPECT_EQ(o.status, 2) << o.err;
    EXPECT_NE(
        o.err.find("The copy of FK.HLP failed: Access denied (that name holds the run's " +
                   std::string(option) + " " + output.string() + ", which no copy may write)."),
        std::string::npos)
        << o.err;
    EXPECT_NE(o.err.find("holds 35 of the 36 files."), std::string::npos) << o.err;
    EXPECT_EQ(o.err.find("may be incomplete"), std::string::npos) << o.err;
  }
}

// A report named where the installer then copies a file would be renamed
// over that file at the end of a run that installed: the installed file
// stays, and the run that lost its report cannot end with 0.
TEST_F(OutputInDrive, AReportNeverTakesTheNameOfAFileTheInstallerCopied) {
  fs::create_directory(c / "FK3");
  const fs::path report = c / "FK3" / "FK.HLP";
  const Outcome o =
      runWith({"--report", report.string()}, ",floppy,readonly", "{Enter}Y{Enter}{Enter}{Enter}");
  EXPECT_EQ(o.status, 74) << o.err;
  EXPECT_NE(
      o.err.find("--report " + report.string() + ": another file or directory came to that name"),
      std::string::npos)
      << o.err;
  for (const std::string& name : expectedManifest()) EXPECT_TRUE(copied(c / "FK3", name)) << name;
}

TEST_F(OutputInDrive, AnOutputBesideWhatTheInstallerTouchesWorks) {
  const fs::path screen = c / "last.txt";
  const fs::path trace = c / "trace.txt";
  const Outcome o = runWith({"--screen", screen.string(), "--trace", trace.string()},
                            ",floppy,readonly", "{Enter}{Enter}{Enter}x");
  ASSERT_EQ(o.status, 0) << o.err;
  for (const std::string& name : expectedManifest()) EXPECT_TRUE(copied(c / "FK3", name)) << name;
  EXPECT_NE(readFile(screen).find("Copying Complete!"), std::string::npos);
  EXPECT_NE(readFile(trace).find("INT 21 terminate"), std::string::npos);
}

// Two outputs that name one file not there yet would both create it, and a
// floppy's image that is not in the drive yet would be made by the output.
TEST_F(OutputInDrive, TwoNamesOfOneNewFileAreOneFile) {
  const fs::path fresh = temp.path() / "fresh.txt";
  const fs::path link = temp.path() / "link.txt";
  fs::create_symlink(fresh, link);
  const fs::path image = temp.path() / "A.IMG";
  struct Case {
    std::vector<std::string> arguments;
    std::string first;
    std::string second;
  };
  const Case cases[] = {
      {{"--drive", "A=" + disk.string() + ",floppy", "--screen", fresh.string(), "--trace",
        link.string()},
       "--screen",
       "--trace"},
      {{"--drive", "A=" + image.string() + ",floppy", "--record", image.string()},
       "--record",
       "the disk of drive A:"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.arguments.back());
    std::vector<std::string> arguments = k.arguments;
    arguments.insert(arguments.end(), {"--drive", "C=" + c.string(), "--keys", "{Esc}"});
    const Outcome o = runProgramAsGiven(arguments, scratch);
    EXPECT_EQ(o.status, 64) << o.err;
    EXPECT_NE(o.err.find(k.first), std::string::npos) << o.err;
    EXPECT_NE(o.err.find(k.second), std::string::npos) << o.err;
    EXPECT_NE(o.err.find("are the same file"), std::string::npos) << o.err;
    EXPECT_FALSE(fs::exists(fresh));
    EXPECT_FALSE(fs::exists(image));
  }
}

// The file behind a loop device is that disk under another name.
TEST_F(OutputInDrive, AnOutputOnTheFileBehindALoopDeviceIsRefused) {
  if (const auto why = whyNoLoopDevices()) GTEST_SKIP() << *why;
  const fs::path image = temp.path() / "hd.img";
  if (std::system(("mkfs.fat -C '" + image.string() + "' 2048 >/dev/null 2>&1").c_str()) != 0) {
    GTEST_SKIP() << "dosfstools is not installed";
  }
  const std::string before = readFile(image);
  const LoopDevice loop(image);
  ASSERT_TRUE(loop.attached()) << "losetup gave no loop device";
  const Outcome o =
      runProgramAsGiven({"--drive", "A=" + disk.string() + ",floppy,readonly", "--drive",
                         "C=" + loop.path().string(), "--keys", "{Esc}", "--trace", image.string()},
                        scratch);
  EXPECT_EQ(o.status, 64) << o.err;
  EXPECT_NE(o.err.find("--trace " + image.string() + " and the disk of drive C: (" +
                       loop.path().string() + ")"),
            std::string::npos)
      << o.err;
  EXPECT_TRUE(readFile(image) == before);

  // One run may read the file as its floppy and write it as the device.
  const Outcome both =
      runProgramAsGiven({"--drive", "A=" + image.string() + ",floppy,readonly", "--drive",
                         "C=" + loop.path().string(), "--keys", "{Esc}"},
                        scratch);
  EXPECT_EQ(both.status, 3) << both.err;
}

}  // namespace
}  // namespace e2e
