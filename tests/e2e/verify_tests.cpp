#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

#include "installer_run.h"

// --verify: an installation compared with the product disk, writing nothing.
namespace e2e {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

class Verify : public InstallerRun {
 protected:
  void SetUp() override {
    const Outcome installed = run("{Enter}{Enter}{Enter}{Enter}");
    ASSERT_EQ(installed.status, 0) << installed.err;
  }

  Outcome verify(const std::string& dosPath, std::vector<std::string> more = {}) {
    std::vector<std::string> arguments = {"--drive",  "A=" + disk.string() + ",floppy,readonly",
                                          "--drive",  "C=" + c.string(),
                                          "--verify", dosPath};
    arguments.insert(arguments.end(), more.begin(), more.end());
    return runProgramAsGiven(arguments, scratch);
  }

  // Every entry below the hard disk with its size and time, to see that a
  // verification wrote nothing.
  std::string listing() const {
    std::string text;
    for (const auto& entry : fs::recursive_directory_iterator(c)) {
      text += entry.path().string() + " " +
              std::to_string(entry.last_write_time().time_since_epoch().count());
      if (entry.is_regular_file()) text += " " + std::to_string(entry.file_size());
      text += "\n";
    }
    return text;
  }
};

TEST_F(Verify, AnIntactInstallationPassesSilentlyAndNothingIsWritten) {
  const std::string before = listing();
  for (const char* path : {"C:\\FK3", "c:\\fk3\\", "C:/FK3"}) {
    const Outcome o = verify(path);
    EXPECT_EQ(o.status, 0) << path << ": " << o.err;
    EXPECT_EQ(o.out, "") << path;
    EXPECT_EQ(o.err, "") << path;
  }
  EXPECT_EQ(listing(), before);
}

TEST_F(Verify, AFileChangedOrMissingIsNamedAndTheStatusIsOne) {
  std::ofstream(c / "FK3" / "FK.HLP") << "changed";
  fs::remove(c / "FK3" / "README.DOC");
  const fs::path report = scratch / "verify.json";
  const Outcome o = verify("C:\\FK3", {"--report", report.string()});
  EXPECT_EQ(o.status, 1) << o.err;
  EXPECT_EQ(o.out, "C:\\FK3\\FK.HLP differs from A:\\FK.HLP\nC:\\FK3\\README.DOC is missing\n");
  const Json json = Json::parse(readFile(report));
  EXPECT_EQ(json["exit_status"], 1);
  EXPECT_EQ(json["exit_meaning"], "the installation differs from the product disk");
  EXPECT_EQ(json["target"]["dos_path"], "C:\\FK3");
  EXPECT_EQ(json["files"][0]["status"], "same");
  EXPECT_EQ(json["files"][1]["status"], "differs");
  EXPECT_EQ(json["files"][1]["size"], fs::file_size(disk / "FK.HLP"));
  EXPECT_EQ(json["files"][35]["status"], "missing");
  // A directory that is not there: every file is missing.
  EXPECT_EQ(countOf(verify("C:\\ELSEWHERE").out, " is missing\n"), 36);
}

// A report on standard output is all that is there, so that a reader of
// JSON can take it whole; the lines go to standard error instead.
TEST_F(Verify, AReportOnStandardOutputIsTheJsonAlone) {
  fs::remove(c / "FK3" / "README.DOC");
  const Outcome o = verify("C:\\FK3", {"--report", "-"});
  EXPECT_EQ(o.status, 1) << o.err;
  EXPECT_EQ(Json::parse(o.out)["files"][35]["status"], "missing");
  EXPECT_EQ(o.err, "C:\\FK3\\README.DOC is missing\n");
}

TEST_F(Verify, APathBeyondAsciiNamesTheDirectoryTheInstallerMadeOfThoseKeys) {
  // The installer's field takes É as its code page 437 byte, so the same
  // text given to --verify must reach DOS as that byte too; and every path
  // the program writes back is the person's text again, not that byte.
  const Outcome installed = run("{Alt+C}C:\\ÉTÉ{Enter}{Enter}{Enter}{Enter}");
  ASSERT_EQ(installed.status, 0) << installed.err;
  ASSERT_TRUE(fs::is_directory(c / "ÉTÉ"));
  Outcome o = verify("C:\\ÉTÉ");
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.out, "");
  std::ofstream(c / "ÉTÉ" / "FK.HLP") << "changed";
  const fs::path report = scratch / "verify.json";
  o = verify("c:\\ÉTÉ", {"--report", report.string()});
  EXPECT_EQ(o.status, 1) << o.err;
  EXPECT_EQ(o.out, "C:\\ÉTÉ\\FK.HLP differs from A:\\FK.HLP\n");
  const Json json = Json::parse(readFile(report));
  EXPECT_EQ(json["target"]["dos_path"], "C:\\ÉTÉ");
  EXPECT_EQ(json["target"]["host_path"], (c / "ÉTÉ").string());
  // A character that code page 437 lacks is no DOS name at all.
  o = verify("C:\\€");
  EXPECT_EQ(o.status, 64);
  EXPECT_NE(o.err.find("--verify C:\\€: holds a character that no DOS name can hold"),
            std::string::npos)
      << o.err;
}

// On the default drives a verification makes nothing either: a default
// drive C: that is not there yet holds no installation. Once one is there,
// its lock is a shared one, so that it runs beside another reader.
TEST_F(Verify, OnTheDefaultDrivesADriveCNotMadeYetIsMissingEverythingAndStaysUnmade) {
  const fs::path data = temp.path() / "data";
  const std::map<std::string, std::string> env = {{"XDG_DATA_HOME", data.string()}};
  const fs::path report = scratch / "verify.json";
  Outcome o = runProgramAsGiven({"--verify", "C:\\FK3", "--report", report.string()}, scratch, env);
  EXPECT_EQ(o.status, 1) << o.err;
  EXPECT_EQ(countOf(o.out, " is missing\n"), 36) << o.out;
  EXPECT_EQ(o.err, "");
  EXPECT_FALSE(fs::exists(data)) << "the verification made the data directory";
  const fs::path driveC = data / "fk3-install" / "drive-c";
  const Json json = Json::parse(readFile(report));
  EXPECT_EQ(json["drives"][1]["host_path"], driveC.string());
  EXPECT_EQ(json["target"]["host_path"], (driveC / "FK3").string());

  ASSERT_EQ(runProgram({"--keys", "{Enter}{Enter}{Enter}{Enter}"}, scratch, env).status, 0);
  const int reader = ::open(driveC.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  ASSERT_EQ(::flock(reader, LOCK_SH | LOCK_NB), 0);
  o = runProgramAsGiven({"--verify", "C:\\FK3"}, scratch, env);
  ::close(reader);
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.out, "");
}

TEST_F(Verify, ADriveThatCannotBeReadOrAPathThatIsNoneIsRefused) {
  Outcome o = runProgramAsGiven(
      {"--no-disk", "A", "--drive", "C=" + c.string(), "--verify", "C:\\FK3"}, scratch);
  EXPECT_EQ(o.status, 66) << o.err;
  EXPECT_NE(o.err.find("drive A: no disk in the drive"), std::string::npos) << o.err;
  // A disk that is there but unformatted is not told as a missing one.
  const fs::path blank = scratch / "blank.img";
  std::ofstream(blank, std::ios::binary) << std::string(720 * 1024, '\0');
  o = runProgramAsGiven({"--drive", "A=" + blank.string() + ",floppy,readonly", "--drive",
                         "C=" + c.string(), "--verify", "C:\\FK3"},
                        scratch);
  EXPECT_EQ(o.status, 66) << o.err;
  EXPECT_NE(o.err.find("drive A: the disk in the drive is not one DOS can read (unknown media)"),
            std::string::npos)
      << o.err;
  fs::remove(disk / "WAIT.COM");
  o = verify("C:\\FK3");
  EXPECT_EQ(o.status, 66) << o.err;
  EXPECT_NE(o.err.find("WAIT.COM cannot be read from the product disk"), std::string::npos);
  o = verify("Q:\\FK3");
  EXPECT_EQ(o.status, 64);
  EXPECT_NE(o.err.find("--verify Q:\\FK3: no drive Q:"), std::string::npos) << o.err;
  // Without a drive letter it would be looked for on A:, the product disk.
  o = verify("FK3");
  EXPECT_EQ(o.status, 64);
  EXPECT_NE(o.err.find("--verify FK3: no drive letter; give the directory with its drive, such as "
                       "C:\\FK3"),
            std::string::npos)
      << o.err;
  EXPECT_EQ(o.out, "");
  // The product disk against itself would always pass as intact.
  for (const char* onA : {"A:\\", "A:\\FK3", "a:"}) {
    o = verify(onA);
    EXPECT_EQ(o.status, 64) << onA;
    EXPECT_NE(o.err.find("drive A: holds the product disk"), std::string::npos) << o.err;
  }
  o = verify("C:\\FK3\\FK.COM");
  EXPECT_EQ(o.status, 64);
  EXPECT_NE(o.err.find("--verify C:\\FK3\\FK.COM: a file, not a directory"), std::string::npos)
      << o.err;
  EXPECT_EQ(o.out, "");
  o = verify("C:\\FK3", {"--keys", "{Enter}"});
  EXPECT_EQ(o.status, 64);
  EXPECT_NE(o.err.find("--keys cannot be used with --verify"), std::string::npos) << o.err;
}

// A drive refused before anything is compared still leaves the report
// that was asked for, and too few descriptors are such a refusal: they
// would fail the opens of intact copies, which would then pass as changed.
TEST_F(Verify, ARefusedDriveOrTooFewDescriptorsIsSixtySixWithItsReport) {
  const fs::path report = scratch / "refused.json";
  Outcome o = runProgramAsGiven(
      {"--drive", "A=" + disk.string() + ",floppy,readonly", "--drive",
       "C=" + (scratch / "not-there").string(), "--verify", "C:\\FK3", "--report", report.string()},
      scratch);
  EXPECT_EQ(o.status, 66) << o.err;
  ASSERT_TRUE(fs::exists(report));
  EXPECT_EQ(Json::parse(readFile(report))["exit_status"], 66);
  fs::remove(report);
  const fs::path err = scratch / "err.txt";
  // Standard error first, while the shell may still open a file.
  const std::string command = "exec 2>'" + err.string() + "' >/dev/null && ulimit -n 12 && exec '" +
                              programPath().string() + "' --drive A='" + disk.string() +
                              ",floppy,readonly' --drive C='" + c.string() +
                              "' --verify 'C:\\FK3' --report '" + report.string() + "'";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 66) << readFile(err);
  EXPECT_NE(readFile(err).find("too few file descriptors"), std::string::npos) << readFile(err);
  ASSERT_TRUE(fs::exists(report));
  EXPECT_EQ(Json::parse(readFile(report))["exit_status"], 66);
}

TEST_F(Verify, AProductFileThatCannotBeReadIsAnUnusableDiskNotADifference) {
  // Installing again would only meet the bad sector as an error box, so a
  // product file that fails to read is told as the disk's fault (66), also
  // when the installed copy already differs before the bad sector comes.
  std::ofstream(disk / "FK.HLP") << std::string(100 * 1024, 'h');
  std::ofstream(c / "FK3" / "FK.HLP") << "changed";
  fs::remove(c / "FK3" / "README.DOC");
  const fs::path report = scratch / "verify.json";
  for (const char* bad : {"bad=FK.HLP", "bad=FK.HLP@70000"}) {
    const Outcome o =
        runProgramAsGiven({"--drive", "A=" + disk.string() + ",floppy," + bad, "--drive",
                           "C=" + c.string(), "--verify", "C:\\FK3", "--report", report.string()},
                          scratch);
    EXPECT_EQ(o.status, 66) << bad << ": " << o.out << o.err;
    EXPECT_EQ(o.out, "") << bad;
    EXPECT_NE(o.err.find("drive A: FK.HLP cannot be read from the product disk"), std::string::npos)
        << bad << ": " << o.err;
    // The report tells only what was compared: the file before the bad one
    // is the same, the copies from the bad one on were not compared, and a
    // copy that is not there is missing whatever the product disk holds.
    const Json json = Json::parse(readFile(report));
    EXPECT_EQ(json["exit_status"], 66) << bad;
    EXPECT_EQ(json["files"][0]["status"], "same") << bad;
    EXPECT_EQ(json["files"][1]["status"], "not reached") << bad;
    EXPECT_EQ(json["files"][2]["status"], "not reached") << bad;
    EXPECT_EQ(json["files"][35]["status"], "missing") << bad;
  }
  // Without a disk in A: nothing is compared at all.
  const Outcome o = runProgramAsGiven({"--no-disk", "A", "--drive", "C=" + c.string(), "--verify",
                                       "C:\\FK3", "--report", report.string()},
                                      scratch);
  EXPECT_EQ(o.status, 66) << o.err;
  const Json json = Json::parse(readFile(report));
  EXPECT_EQ(json["files"][0]["status"], "not reached");
  EXPECT_EQ(json["files"][35]["status"], "missing");
}

}  // namespace
}  // namespace e2e
