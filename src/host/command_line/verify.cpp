#include "host/command_line/verify.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>

#include "host/command_line/held_drives.h"
#include "host/drive_setup.h"
#include "host/exit_status.h"
#include "host/host_place.h"
#include "host/output_clash.h"
#include "host/output_file.h"
#include "host/printable.h"
#include "host/reading_interruption.h"
#include "host/report/product_digest.h"
#include "host/report/report_file.h"
#include "host/report/run_report.h"
#include "host/signals/interrupted.h"
#include "host/signals/signals.h"
#include "host/verification.h"
#include "pc/clock.h"
#include "pc/kernel/kernel.h"
#include "pc/machine.h"

namespace host::command_line {
namespace {

// The drives as a verification uses them: the default drive C: is not made
// when it is missing (it then holds no installation), and every drive is
// write-protected, the default ones too: nothing a verification does can
// change a disk, and its locks are the shared ones that let it run beside
// other readers, and never beside a run that is writing the installation.
DrivePlan readOnlyDrives(const Options& options) {
  DrivePlan plan = planDrives(options, MissingDriveC::LeftMissing);
  for (DrivePlan::Entry& entry : plan.drives) entry.host.readOnly = true;
  return plan;
}

std::string lineFor(const FileOutcome& file) {
  const std::string name = dosPathText(file.installed->drive, file.installed->path);
  if (file.status == FileStatus::Missing) return name + " is missing\n";
  return name + " differs from A:\\" + file.name + "\n";
}

report::Facts verificationFacts(const Verification& verification, int status, const DrivePlan& plan,
                                const pc::kernel::Kernel& kernel,
                                std::chrono::system_clock::time_point started) {
  report::Facts facts = report::endedFacts(status, verificationMeaning(status), started);
  facts.drives = report::reportDrives(plan);
  if (verification.hostPath) {
    facts.target = report::Facts::Target{verification.dosPath, *verification.hostPath};
  }
  // A verification ended by a signal ends at once, as a run of the
  // installer does; any other reads what it did not compare, until a signal.
  const bool endedBySignal = status >= signals::Interrupted::kStatusBase;
  facts.files = report::reportFiles(
      verification.files, &kernel,
      endedBySignal ? report::Digests::Skipped : report::Digests::Taken, processInterruption);
  return facts;
}

}  // namespace

int verify(const Options& options) {
  const auto started = std::chrono::system_clock::now();
  // A signal is recorded from here on and ends the comparison at its next
  // block, so that the report's temporary file goes again and the report
  // is written, as after any run ended by a signal.
  signals::watch();
  const HeldDrives drives(
      options, [&options] { return readOnlyDrives(options); }, started, /*scripted=*/true);
  const DrivePlan& plan = drives.plan();
  // A verification draws on no terminal, so its report may go to one: its
  // outputs are checked as a scripted run's are.
  refuseClashingOutputs(drives.picture(), /*scripted=*/true);
  std::unique_ptr<report::ReportFile> reportFile;
  if (options.reportFile) reportFile = std::make_unique<report::ReportFile>(*options.reportFile);

  pc::VirtualClock clock;
  pc::Machine machine(clock);
  pc::kernel::Kernel kernel(machine);
  mountDrives(plan, kernel);
  // Only a report shows the product files' digests: a verification without
  // one hashes nothing.
  const DigestStarter digests = options.reportFile ? report::sha256Digests() : DigestStarter{};
  const Verification verification =
      verifyInstallation(kernel, plan, *options.verifyPath, digests, processInterruption);

  std::vector<std::string> lost;
  // With the report on standard output, that is JSON alone, so that a reader
  // such as jq can take it; the lines go to standard error then.
  const bool reportTakesStandardOutput = options.reportFile && *options.reportFile == "-";
  const auto out = reportTakesStandardOutput
                       ? OutputFile::adopt(::dup(STDERR_FILENO), "standard error")
                       : OutputFile::standardOutput();
  if (verification.complaint.empty()) {
    for (const FileOutcome& file : verification.files) {
      if (file.status != FileStatus::Same) out->stream() << lineFor(file);
    }
  }
  lost.push_back(out->failure());
  const auto statusNow = [&] {
    const bool outputLost =
        std::any_of(lost.begin(), lost.end(), [](auto& f) { return !f.empty(); });
    return outputLost ? exitCode(ExitStatus::OutputLost) : verification.status;
  };
  if (reportFile) {
    lost.push_back(reportFile->commit(
        report::reportJson(verificationFacts(verification, statusNow(), plan, kernel, started))));
  }
  if (!verification.complaint.empty()) complain(verification.complaint);
  for (const std::string& failure : lost) {
    if (!failure.empty()) complain(failure);
  }
  return statusNow();
}

}  // namespace host::command_line
