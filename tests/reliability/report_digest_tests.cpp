// The report's digests are of the bytes the run read from the product disk,
// taken as it read them: a disk changed afterwards does not change them, and
// the product disk is read again only for the files the run did not read
// whole, a reading that gives way to a signal as the copy does. A
// verification stopped by a signal ends as a run does, its report written
// and no temporary file left.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "host/drive_setup.h"
#include "host/key_script.h"
#include "host/options.h"
#include "host/program_ending.h"
#include "host/report/product_digest.h"
#include "host/report/run_report.h"
#include "host/screen_dump.h"
#include "host/sound/null_sound.h"
#include "pc/bios/bios.h"
#include "pc/bios/scripted_keys.h"
#include "pc/kernel/kernel.h"
#include "program.h"
#include "sandbox.h"
#include "test_support/report_check.h"

namespace reliability {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using namespace std::chrono_literals;
using test_support::sha256Hex;

// README.EXE, the 35th file, made so large (sparse, so it costs no disk
// space) that hashing it takes seconds: a signal sent once the program has
// it open comes while it is being read.
constexpr std::uintmax_t kLargeFile = 1ull << 30;
constexpr std::size_t kLarge = 34;  // README.EXE's place in the manifest

// A run of the program in the background, with its exit status once it ends.
class Background {
 public:
  explicit Background(const std::vector<std::string>& arguments) {
    child_ = ::fork();
    if (child_ != 0) return;
    const std::string program = programPath().string();
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments)
      argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  Background(const Background&) = delete;
  Background& operator=(const Background&) = delete;
  ~Background() {
    if (child_ > 0 && !waited_) {
      ::kill(child_, SIGKILL);
      ::waitpid(child_, nullptr, 0);
    }
  }

  // Whether the program holds `file` open, within 30 s.
  bool waitUntilOpen(const fs::path& file) const {
    const fs::path descriptors = "/proc/" + std::to_string(child_) + "/fd";
    const fs::path wanted = fs::canonical(file);
    for (auto deadline = std::chrono::steady_clock::now() + 30s;
         std::chrono::steady_clock::now() < deadline;) {
      std::error_code error;
      for (const auto& entry : fs::directory_iterator(descriptors, error)) {
        if (fs::read_symlink(entry.path(), error) == wanted) return true;
      }
      std::this_thread::sleep_for(1ms);
    }
    return false;
  }

  void signal(int number) const { ::kill(child_, number); }

  // The exit status; 128 + N when signal N killed the process, as a shell
  // says it, so a death by signal also fails a check for a clean 128 + N.
  int status(bool& exited) {
    int waited = 0;
    ::waitpid(child_, &waited, 0);
    waited_ = true;
    exited = WIFEXITED(waited);
    return exited ? WEXITSTATUS(waited) : 128 + WTERMSIG(waited);
  }

 private:
  pid_t child_ = -1;
  bool waited_ = false;
};

class ReportDigest : public ::testing::Test {
 protected:
  void SetUp() override {
    copySampleDisk(a_);
    fs::create_directories(c_);
    fs::create_directories(reports_);
  }

  // Nothing but the report is left where it was written.
  void expectOnlyTheReport() const {
    for (const auto& entry : fs::directory_iterator(reports_)) {
      EXPECT_EQ(entry.path().filename(), "report.json") << "left beside the report";
    }
  }

  TempDir temp_{"fk3-digest"};
  fs::path a_ = temp_.path() / "a";
  fs::path c_ = temp_.path() / "c";
  fs::path reports_ = temp_.path() / "reports";
  fs::path report_ = reports_ / "report.json";
};

// The installer composed as the command line composes it for a run with
// --report, the product file FK.COM overwritten on the host while the
// completion message waits for its key.
TEST_F(ReportDigest, ADiskChangedAfterTheCopyLeavesTheDigestsOfWhatWasCopied) {
  const std::string original = readFile(a_ / "FK.COM");
  const host::Options options =
      host::parseOptions({"--drive", "A=" + a_.string() + ",floppy", "--drive", "C=" + c_.string(),
                          "--keys", "{Enter}{Enter}{Enter}{Enter}"});
  const host::DrivePlan plan = host::planDrives(options);
  pc::VirtualClock clock;
  pc::Machine machine(clock);
  pc::bios::ScriptedKeys scripted;
  for (const auto& key : host::parseKeyScript(*options.keys)) scripted.push(key.key, key.typed);
  host::sound::NullSound sound;
  pc::bios::Bios bios(machine, *pc::bios::displayPreset("vga"), scripted, sound);
  pc::kernel::Kernel kernel(machine);
  host::mountDrives(plan, kernel);
  bool tampered = false;
  const auto atCompletion = [&](const pc::bios::ScreenSnapshot& screen) {
    if (host::formatScreenText(screen).find("Copying Complete") == std::string::npos) return;
    writeFile(a_ / "FK.COM", "tampered");
    tampered = true;
  };
  const host::Ending ending =
      host::programEnding(machine, kernel, plan, atCompletion, host::report::sha256Digests());
  ASSERT_EQ(ending.status, 0);
  ASSERT_TRUE(tampered) << "the completion message never came";
  const host::report::Facts facts =
      host::report::runFacts(ending, 0, host::report::reportDrives(plan), &plan, &kernel,
                             std::chrono::system_clock::now());
  ASSERT_EQ(facts.files.size(), expectedManifest().size());
  for (const host::report::Facts::File& file : facts.files) {
    const std::string copied = readFile(c_ / "FK3" / file.name);
    EXPECT_EQ(file.size, copied.size()) << file.name;
    EXPECT_EQ(file.sha256, sha256Hex(copied)) << file.name;
  }
  EXPECT_EQ(readFile(c_ / "FK3" / "FK.COM"), original);
}

// A copy that fails at its sixth file leaves thirty to read at the end; a
// signal while README.EXE is read ends the run with 128 + N at once, as a
// signal during the copy would.
TEST_F(ReportDigest, ASignalWhileTheReportReadsTheProductDiskEndsTheRun) {
  fs::resize_file(a_ / "README.EXE", kLargeFile);
  fs::remove(a_ / "LABEL.DAT");  // the sixth file: File not found
  Background run({"--drive", "A=" + a_.string() + ",floppy", "--drive", "C=" + c_.string(),
                  "--keys", "{Enter}{Enter}{Enter}", "--report", report_.string()});
  const bool reading = run.waitUntilOpen(a_ / "README.EXE");
  run.signal(SIGTERM);
  bool exited = false;
  const int status = run.status(exited);
  ASSERT_TRUE(reading) << "the report never read README.EXE";
  ASSERT_TRUE(exited) << "killed by signal " << status - 128;
  EXPECT_EQ(status, 128 + SIGTERM) << "the signal was swallowed";
  EXPECT_EQ(test_support::checkReport(report_, status), "");
  const Json report = Json::parse(readFile(report_));
  EXPECT_EQ(report["exit_meaning"], "ended by signal 15");
  // The box ended the program before the signal ended the run.
  EXPECT_EQ(report["error"], (Json{{"text", "File not found"}, {"file", "LABEL.DAT"}}));
  // What the copy read, and what the end read before the signal, is
  // described; the file being read and those after it have their size alone.
  const auto& manifest = expectedManifest();
  for (std::size_t i = 0; i < manifest.size(); ++i) {
    const Json& file = report["files"][i];
    if (i == 5) {
      EXPECT_TRUE(file["size"].is_null()) << manifest[i];
    } else if (i < kLarge) {
      EXPECT_EQ(file["sha256"], sha256Hex(readFile(a_ / manifest[i]))) << manifest[i];
    } else {
      EXPECT_TRUE(file["sha256"].is_null()) << manifest[i];
      EXPECT_EQ(file["size"], fs::file_size(a_ / manifest[i])) << manifest[i];
    }
  }
  expectOnlyTheReport();
}

// An installation whose README.EXE (the large one on both sides) is being
// compared when the signal comes.
TEST_F(ReportDigest, AVerificationEndedByASignalReportsItAndLeavesNoTemporaryFile) {
  fs::create_directories(c_ / "FK3");
  for (const std::string& name : expectedManifest()) fs::copy_file(a_ / name, c_ / "FK3" / name);
  fs::resize_file(a_ / "README.EXE", kLargeFile);
  fs::resize_file(c_ / "FK3" / "README.EXE", kLargeFile);
  Background run({"--drive", "A=" + a_.string() + ",floppy", "--drive", "C=" + c_.string(),
                  "--verify", "C:\\FK3", "--report", report_.string()});
  const bool comparing = run.waitUntilOpen(a_ / "README.EXE");
  run.signal(SIGTERM);
  bool exited = false;
  const int status = run.status(exited);
  ASSERT_TRUE(comparing) << "the verification never read README.EXE";
  ASSERT_TRUE(exited) << "killed by signal " << status - 128;
  EXPECT_EQ(status, 128 + SIGTERM);
  expectOnlyTheReport();
  ASSERT_TRUE(fs::exists(report_)) << "no report after the signal";
  const Json report = Json::parse(readFile(report_));
  EXPECT_EQ(report["exit_status"], 128 + SIGTERM);
  EXPECT_EQ(report["exit_meaning"], "ended by signal 15");
  const auto& manifest = expectedManifest();
  for (std::size_t i = 0; i < manifest.size(); ++i) {
    const Json& file = report["files"][i];
    if (i < kLarge) {
      EXPECT_EQ(file["status"], "same") << manifest[i];
      // Digested as they were compared, not read again.
      EXPECT_EQ(file["sha256"], sha256Hex(readFile(a_ / manifest[i]))) << manifest[i];
    } else {
      EXPECT_EQ(file["status"], "not reached") << manifest[i];
      EXPECT_TRUE(file["sha256"].is_null()) << manifest[i];
    }
  }
  EXPECT_EQ(report["files"][kLarge]["size"], kLargeFile);
}

}  // namespace
}  // namespace reliability
