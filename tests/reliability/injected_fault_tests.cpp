#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "copy_outcome.h"
#include "host/drive_setup.h"
#include "host/key_script.h"
#include "host/program_ending.h"
#include "host/report/report.h"
#include "host/report/run_report.h"
#include "host/screen_dump.h"
#include "host/sound/null_sound.h"
#include "pc/bios/bios.h"
#include "pc/bios/scripted_keys.h"
#include "pc/kernel/kernel.h"
#include "sandbox.h"
#include "test_support/fault_queue.h"
#include "test_support/report_check.h"

namespace reliability {
namespace {

namespace fs = std::filesystem;
using pc::kernel::InjectedFault;

// Device failures that no drive option can place where they strike: the
// kernel meets them at a chosen request, with the whole installer running
// on the PC as the command line composes it, and its ending told and
// reported as the command line tells it.
struct FaultedRun {
  int returnCode = -1;
  std::vector<std::string> screen;
  std::size_t openAfter = 0;  // handles the kernel still holds at the end
  std::string reportFault;    // what is wrong with the run's report
};

FaultedRun runWithFault(const fs::path& a, const fs::path& c, const fs::path& report,
                        const InjectedFault& fault, const std::string& keys, bool smallTarget) {
  const auto started = std::chrono::system_clock::now();
  pc::VirtualClock clock;
  pc::Machine machine(clock);
  pc::bios::ScriptedKeys scripted;
  for (const auto& key : host::parseKeyScript(keys)) scripted.push(key.key, key.typed);
  host::sound::NullSound sound;
  pc::bios::Bios bios(machine, *pc::bios::displayPreset("vga"), scripted, sound);
  pc::kernel::Kernel kernel(machine);
  host::DrivePlan plan;
  plan.drives.push_back({.letter = 'A', .host = {a, true, true, {}}});
  plan.drives.push_back({.letter = 'C', .host = {c, false, false, {}}});
  if (smallTarget) {
    // 512-byte clusters, and exactly the installer's minimum free.
    plan.drives.back().space = {1048576, 362496};
  }
  host::mountDrives(plan, kernel);
  test_support::FaultQueue faults;
  faults.add(fault);
  kernel.setFaultInjection(&faults);

  const host::Ending ending = host::programEnding(machine, kernel, plan, {});
  FaultedRun run;
  run.returnCode = ending.status;
  std::istringstream rows(host::formatScreenText(bios.screen().active()));
  for (std::string row; std::getline(rows, row);) run.screen.push_back(row);
  run.openAfter = kernel.openFiles().size();
  writeFile(report,
            host::report::reportJson(host::report::runFacts(
                ending, ending.status, host::report::reportDrives(plan), &plan, &kernel, started)));
  run.reportFault = test_support::checkReport(report, run.returnCode);
  return run;
}

// Reads of FK.COM (61,440 bytes: 15 blocks and the read that finds the end)
// come before those of FK.HLP.
constexpr unsigned kReadsOfTheFirstFile = 16;

struct InjectedCase {
  const char* name;
  InjectedFault fault;
  std::string errorText;
  FailedFile failed;
  bool bigFirstFile = false;  // FK.COM larger than the small target's free space
};

InjectedFault deviceFault(std::uint8_t function, unsigned skip, std::uint8_t code, bool writing) {
  InjectedFault fault;
  fault.function = function;
  fault.skip = skip;
  fault.kind = InjectedFault::Kind::device;
  fault.deviceCode = code;
  fault.area = pc::kernel::Area::data;
  fault.transfer = writing ? pc::kernel::Transfer::write : pc::kernel::Transfer::read;
  return fault;
}

std::vector<InjectedCase> injectedCases() {
  using namespace pc::device;
  return {
      // FK.HLP's third block: two blocks were written and stay.
      {"BadSectorInALaterBlock", deviceFault(0x3F, kReadsOfTheFirstFile + 2, dataError, false),
       "Device I/O error", FailedFile::partial(2, 8192)},
      {"DiskRemovedWhileReading", deviceFault(0x3F, kReadsOfTheFirstFile + 5, notReady, false),
       "Drive not ready", FailedFile::partial(2, 20480)},
      {"WriteFaultInTheFirstBlock", deviceFault(0x40, 0, writeFault, true), "Device fault",
       FailedFile::partial(1, 0)},
      // The third close is FK.HLP's destination.
      {"FailureWhileClosingADestination", deviceFault(0x3E, 2, generalFailure, true),
       "Device I/O error", FailedFile::partial(2, 48213)},
      // A short write at the first file, then the close of the partial copy
      // fails: the copy cannot be deleted and stays as far as it got, in the
      // 707 clusters that making C:\FK3 left free.
      {"FailureWhileClosingAfterAShortWrite", deviceFault(0x3E, 0, generalFailure, true),
       "Device I/O error", FailedFile::partial(1, 361984), true},
  };
}

void PrintTo(const InjectedCase& injected, std::ostream* out) {
  *out << injected.name;
}

class InjectedCopyFault : public ::testing::TestWithParam<InjectedCase> {};

TEST_P(InjectedCopyFault, StopsTheCopyWithItsErrorAndClosesEveryHandle) {
  const InjectedCase& injected = GetParam();
  TempDir sandbox{"fk3-rel"};
  const fs::path a = sandbox.path() / "a";
  const fs::path c = sandbox.path() / "c";
  copySampleDisk(a);
  if (injected.bigFirstFile) writeFile(a / "FK.COM", std::string(400384, 'F'));
  fs::create_directories(c);
  const int descriptors = openDescriptors();

  const FaultedRun run = runWithFault(a, c, sandbox.path() / "report.json", injected.fault,
                                      "{Enter}{Enter}xx", injected.bigFirstFile);

  EXPECT_EQ(run.returnCode, 2);
  EXPECT_EQ(run.reportFault, "");
  EXPECT_EQ(checkErrorBox(run.screen, injected.errorText), "");
  EXPECT_EQ(checkCopiedUpTo(c / "FK3", a, injected.failed), "");
  EXPECT_EQ(run.openAfter, 0u);
  EXPECT_EQ(openDescriptors(), descriptors);
}

INSTANTIATE_TEST_SUITE_P(AtAChosenRequest, InjectedCopyFault, ::testing::ValuesIn(injectedCases()),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace reliability
