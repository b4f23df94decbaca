/*
 * Runs the installer with --report and checks the JSON against the exit status, standard error and
 * the files on the host side of the drives. Tests that use ran() get the parsed report back while
 * the fixture keeps the Outcome of that same run, so both can be compared. Tests that need their
 * own command line call runProgramAsGiven or runProgram and look at the Outcome returned, since
 * such a call leaves the fixture's outcome as it was.
 */
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <array>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "installer_run.h"

// --report: the run's outcome as JSON at every ending, checked against the
// files the run left.
namespace e2e {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Gives the digest as lower-case hex, the form the report is compared in. EVP_Digest sets length
// to 32 for SHA-256, so the larger buffer is read only that far and the result has 64 characters.
std::string sha256Of(const std::string& bytes) {
  std::array<unsigned char, EVP_MAX_MD_SIZE> sum{};
  unsigned int length = 0;
  EVP_Digest(bytes.data(), bytes.size(), sum.data(), &length, EVP_sha256(), nullptr);
  std::ostringstream hex;
  for (unsigned int i = 0; i < length; ++i) {
    static constexpr char kDigits[] = "0123456789abcdef";
    // High half first: the byte 0x3C gives digits 3 and 12, written "3c". A byte below 16 keeps
    // its leading zero.
    hex << kDigits[sum[i] >> 4] << kDigits[sum[i] & 0x0F];
  }
  return hex.str();
}

class Report : public InstallerRun {
 protected:
  // The directory has to be there before a run: one test writes an older report into it first, and
  // expectNoLeftovers iterates over it, which throws if it is missing.
  void SetUp() override { fs::create_directories(reports); }
  fs::path report() const { return reports / "report.json"; }

  // Takes drives by value, so the option appended here does not reach the caller's copy. A test
  // may call this several times; the report path stays the same and outcome holds the latest run.
  Json ran(const std::string& keys, Drives drives = {}) {
    drives.more.insert(drives.more.end(), {"--report", report().string()});
    outcome = run(keys, drives);
    return readReport();
  }

  Json readReport() const {
    // An ASSERT macro returns without a value and cannot stand in a function that returns Json, so
    // a missing report is recorded as a failure and the parse is still tried.
    EXPECT_TRUE(fs::exists(report())) << outcome.err;
    return Json::parse(readFile(report()));
  }

  // The statuses of the 36 files, in manifest order, one letter each:
  // c copied, f failed, r removed, n not reached.
  static std::string statuses(const Json& json) {
    std::string letters;
    for (const Json& file : json["files"]) letters += file["status"].get<std::string>()[0];
    return letters;
  }

  // Nothing but the report itself is left beside it: no temporary file.
  void expectNoLeftovers() const {
    for (const auto& entry : fs::directory_iterator(reports)) {
      EXPECT_EQ(entry.path().filename(), "report.json");
    }
  }

  // The base class is constructed before this member, so temp is ready to give its path here.
  const fs::path reports = temp.path() / "reports";
  Outcome outcome;
};

// The four Enters answer the target, source, disk prompt and completion screens in turn.
TEST_F(Report, AnInstallationListsEveryFileWithItsDigestAndPlace) {
  const Json json = ran("{Enter}{Enter}{Enter}{Enter}");
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(json["format"], 1);
  EXPECT_TRUE(json["program"]["version"].is_string());
  EXPECT_EQ(json["exit_status"], 0);
  EXPECT_EQ(json["exit_meaning"], "installed");
  // ISO 8601 in UTC to the second: digits where "2025-03-01T09:30:12Z" has them.
  const std::string started = json["started"].get<std::string>();
  const std::string shape = "0000-00-00T00:00:00Z";
  // Stops the test on a wrong length, so that the loop below cannot index past the end of started.
  ASSERT_EQ(started.size(), shape.size()) << started;
  for (std::size_t i = 0; i < shape.size(); ++i) {
    const bool digit = started[i] >= '0' && started[i] <= '9';
    // A '0' in the shape accepts whichever digit is there; other places must match exactly, such
    // as '-' at index 4, 'T' at 10 and 'Z' at 19.
    EXPECT_TRUE(shape[i] == '0' ? digit : started[i] == shape[i]) << started;
  }
  // With fixed width and the year first, comparing the text compares the times. Equality is
  // allowed because a run may end in the second it started.
  EXPECT_LE(json["started"].get<std::string>(), json["ended"].get<std::string>());
  ASSERT_EQ(json["drives"].size(), 2u);
  EXPECT_EQ(json["drives"][0],
            (Json{{"letter", "A"}, {"host_path", disk.string()}, {"kind", "directory"}}));
  EXPECT_EQ(json["drives"][1]["host_path"], c.string());
  EXPECT_EQ(json["target"], (Json{{"dos_path", "C:\\FK3"}, {"host_path", (c / "FK3").string()}}));
  EXPECT_TRUE(json["error"].is_null());
  ASSERT_EQ(json["files"].size(), expectedManifest().size());
  for (std::size_t i = 0; i < expectedManifest().size(); ++i) {
    const Json& file = json["files"][i];
    const std::string& name = expectedManifest()[i];
    EXPECT_EQ(file["name"], name);
    EXPECT_EQ(file["host_path"], (c / "FK3" / name).string());
    // The expected size and digest come from the product disk, not from the installed copy.
    const std::string bytes = readFile(disk / name);
    EXPECT_EQ(file["size"], bytes.size()) << name;
    EXPECT_EQ(file["sha256"], sha256Of(bytes)) << name;
    EXPECT_EQ(file["status"], "copied");
    EXPECT_TRUE(file["error"].is_null());
  }
  // The keys in the schema's order: a reader may rely on a stable layout.
  const nlohmann::ordered_json ordered = nlohmann::ordered_json::parse(readFile(report()));
  // The plain Json type sorts its keys by name, so the text is parsed again as ordered_json, which
  // keeps the order of the file.
  std::vector<std::string> keys;
  for (auto it = ordered.begin(); it != ordered.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys,
            (std::vector<std::string>{"format", "program", "exit_status", "exit_meaning", "started",
                                      "ended", "drives", "target", "error", "files"}));
  expectNoLeftovers();
}

// Covers two ways a copy stops: with a partial file that is removed (r), and with a source file
// that was not there to copy (f).
TEST_F(Report, ACopyThatFailedNamesTheFileTheErrorAndWhatBecameOfIt) {
  // A full disk takes the partial file away; the files after it are not
  // reached.
  const Json full = ran("{Enter}{Enter}{Enter}", onC(",free=400000"));
  ASSERT_EQ(outcome.status, 2) << outcome.err;
  const std::string letters = statuses(full);
  const auto failed = letters.find('r');
  // Without this stop, npos would be used below as a repeat count and an index.
  ASSERT_NE(failed, std::string::npos) << letters;
  // The place of the failure is looked up, not fixed. Were it index 5, the text would be five c,
  // one r and 30 n, 36 letters in all.
  EXPECT_EQ(letters, std::string(failed, 'c') + "r" + std::string(35 - failed, 'n'));
  const std::string& name = expectedManifest()[failed];
  EXPECT_EQ(full["error"], (Json{{"text", "Disk is full"}, {"file", name}}));
  EXPECT_EQ(full["files"][failed]["error"], "Disk is full");
  EXPECT_FALSE(fs::exists(c / "FK3" / name));
  // Standard error says the same in words.
  EXPECT_EQ(outcome.err, "fk3-install: The copy of " + name + " failed: Disk is full.\n" +
                             "fk3-install: C:\\FK3 (" + (c / "FK3").string() + ") holds " +
                             std::to_string(failed) + " of the 36 files; " + name +
                             " was removed.\n");

  // A product file missing: the copy failed there, nothing was written, and
  // the disk has no file to describe.
  fs::remove_all(c / "FK3");
  fs::remove(disk / "LABEL.DAT");  // entry 6
  const Json missing = ran("{Enter}{Enter}{Enter}");
  ASSERT_EQ(outcome.status, 2) << outcome.err;
  // Entry 6 is index 5, so five files are copied before it and 30 are left after it.
  EXPECT_EQ(statuses(missing), "cccccf" + std::string(30, 'n'));
  EXPECT_EQ(missing["error"], (Json{{"text", "File not found"}, {"file", "LABEL.DAT"}}));
  const Json& label = missing["files"][5];
  EXPECT_TRUE(label["size"].is_null());
  EXPECT_TRUE(label["sha256"].is_null());
  // The files not reached are still described from the product disk.
  EXPECT_EQ(missing["files"][6]["sha256"], sha256Of(readFile(disk / "BLOC.DAT")));
}

// The scripts end at three different screens: Esc at the disk prompt, no key left at the source
// screen, and Esc at the target screen.
TEST_F(Report, EveryEndingBeforeTheCopyLeavesAReportThatAgreesWithTheStatus) {
  struct Case {
    const char* keys;
    int status;
    const char* meaning;
  };
  const Case cases[] = {
      {"{Enter}{Enter}{Esc}", 3, "left with Esc"},
      {"{Enter}", 65, "the key script ran out"},
      {"{Esc}", 3, "left with Esc"},
  };
  for (const Case& k : cases) {
    // Accepting the target makes C:\FK3. Left in place, it would bring up the overwrite question
    // in the next case and the keys would answer other screens.
    fs::remove_all(c / "FK3");
    const Json json = ran(k.keys);
    EXPECT_EQ(outcome.status, k.status) << k.keys;
    EXPECT_EQ(json["exit_status"], k.status) << k.keys;
    EXPECT_EQ(json["exit_meaning"], k.meaning) << k.keys;
    EXPECT_EQ(statuses(json), std::string(36, 'n')) << k.keys;
    // Leaving with Esc or running out of keys is told by the status and its meaning, not as an
    // error.
    EXPECT_TRUE(json["error"].is_null()) << k.keys;
  }
}

// The directory for D: is not created, so the run ends before a target is chosen. The report still
// lists D: as the third drive, and its target is null.
TEST_F(Report, ARunRefusedForItsDrivesStillReportsWithTheDrivesNamed) {
  const Json json = ran("{Enter}", plus({"--drive", "D=" + (temp.path() / "gone").string()}));
  EXPECT_EQ(outcome.status, 66) << outcome.err;
  EXPECT_EQ(json["exit_status"], 66);
  ASSERT_EQ(json["drives"].size(), 3u);
  EXPECT_EQ(json["drives"][2]["letter"], "D");
  EXPECT_EQ(statuses(json), std::string(36, 'n'));
  EXPECT_TRUE(json["target"].is_null());
}

TEST_F(Report, StandardOutputTakesTheReportAndADeviceIsWrittenNotReplaced) {
  Outcome o = runProgramAsGiven({"--drive", "A=" + disk.string() + ",floppy,readonly", "--drive",
                                 "C=" + c.string(), "--keys", "{Esc}", "--report", "-"},
                                scratch);
  EXPECT_EQ(o.status, 3) << o.err;
  // Parsing the whole of standard output also shows that nothing but the report was written there.
  EXPECT_EQ(Json::parse(o.out)["exit_status"], 3);
  // A full device loses the report, which the status says.
  o = runProgramAsGiven({"--drive", "A=" + disk.string() + ",floppy,readonly", "--drive",
                         "C=" + c.string(), "--keys", "{Esc}", "--report", "/dev/full"},
                        scratch);
  // Writes to /dev/full fail with "no space left". The lost report turns the 3 that Esc would give
  // into 74.
  EXPECT_EQ(o.status, 74) << o.err;
  EXPECT_NE(o.err.find("--report /dev/full: No space left on device"), std::string::npos) << o.err;
}

// The first run is refused because its --trace file lies in a directory that does not exist; the
// second is accepted and must replace the older report.
TEST_F(Report, AnOlderReportStaysWholeUntilTheNewOneReplacesIt) {
  const std::string older = "{\"format\":1,\"older\":true}\n";
  // The unnamed stream closes at the end of this statement, so the text is in the file before the
  // program starts.
  std::ofstream(report()) << older;
  // Refused before it ran: the older report is untouched, no temporary
  // file is left beside it.
  const Outcome refused = runProgramAsGiven(
      {"--drive", "A=" + disk.string() + ",floppy,readonly", "--drive", "C=" + c.string(), "--keys",
       "{Esc}", "--report", report().string(), "--trace", (temp.path() / "no" / "trace").string()},
      scratch);
  EXPECT_EQ(refused.status, 64) << refused.err;
  EXPECT_EQ(readFile(report()), older);
  expectNoLeftovers();
  ran("{Esc}");
  EXPECT_EQ(outcome.status, 3);
  EXPECT_EQ(readReport()["exit_status"], 3);
  expectNoLeftovers();
}

// The first refusal is for a report path that is a directory, the second for one that is also the
// image given as drive A:. The image must keep its text, so the refusal has to come before the
// report is written.
TEST_F(Report, ItIsRefusedOverADiskOrAsADirectory) {
  const fs::path image = temp.path() / "C.IMG";
  std::ofstream(image) << "not yet a disk";
  Outcome o = run("{Esc}", plus({"--report", disk.string()}));
  EXPECT_EQ(o.status, 64);
  EXPECT_NE(o.err.find("Is a directory"), std::string::npos) << o.err;
  o = runProgram(
      {"--drive", "A=" + image.string() + ",floppy", "--keys", "{Esc}", "--report", image.string()},
      scratch);
  EXPECT_EQ(o.status, 64);
  EXPECT_NE(o.err.find("are the same file"), std::string::npos) << o.err;
  EXPECT_EQ(readFile(image), "not yet a disk");
}

}  // namespace
}  // namespace e2e
