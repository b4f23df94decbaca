#include "host/command_line/held_drives.h"

#include <exception>
#include <string>

#include "host/descriptor_room.h"
#include "host/drive_unusable.h"
#include "host/ending.h"
#include "host/exit_status.h"
#include "host/host_object.h"
#include "host/output_clash.h"
#include "host/printable.h"
#include "host/report/report_file.h"
#include "host/report/run_report.h"
#include "host/usage_error.h"

namespace host::command_line {
namespace {

void reportRefusedDrives(const Options& options, const DrivePlan* plan,
                         std::chrono::system_clock::time_point started, bool scripted) {
  Ending ending;
  ending.status = exitCode(ExitStatus::DriveUnusable);
  try {
    if (plan) {
      refuseClashingOutputs(RunPicture::take(options, *plan), scripted);
    } else {
      const HostObject report = lookUpHostObject(*options.reportFile);
      for (const DriveOption& drive : options.drives) {
        if (report.sameAs(lookUpHostObject(drive.path))) {
          throw UsageError("--report " + *options.reportFile + " and the disk of drive " +
                           drive.letter + ": are the same file");
        }
      }
    }
    report::ReportFile file(*options.reportFile);
    const auto drives = plan ? report::reportDrives(*plan) : report::reportDrives(options);
    const std::string failure = file.commit(report::reportJson(
        report::runFacts(ending, ending.status, drives, plan, nullptr, started)));
    if (!failure.empty()) complain(failure);
  } catch (const std::exception& error) {
    complain(error.what());
  }
}

}  // namespace

HeldDrives::HeldDrives(const Options& options, const std::function<DrivePlan()>& plan,
                       std::chrono::system_clock::time_point started, bool scripted) {
  try {
    // Too few descriptors would fail opens in the middle of the run, where
    // they would pass for the disk's errors (or, verifying, for copies that
    // differ): refused first.
    const std::size_t descriptors = descriptorsNeeded(options);
    requireDescriptors(descriptors);
    plan_ = plan();
    // One look at everything the run touches, by what it is on the host.
    picture_ = RunPicture::take(options, *plan_);
    locks_.emplace(lockDrives(*picture_, descriptors));
  } catch (const DriveUnusable&) {
    if (options.reportFile) {
      reportRefusedDrives(options, plan_ ? &*plan_ : nullptr, started, scripted);
    }
    throw;
  }
}

}  // namespace host::command_line
