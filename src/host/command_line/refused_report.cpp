/*
 * Leaves a JSON report for a run whose drives were refused before its program could start. The
 * report's path is compared with the drives first, and only then is the file opened, filled and
 * committed. What throws on the way is complained of and goes no further.
 */
#include "host/command_line/refused_report.h"

#include <exception>
#include <string>

#include "host/ending.h"
#include "host/exit_status.h"
#include "host/host_object.h"
#include "host/output_clash.h"
#include "host/printable.h"
#include "host/report/report_file.h"
#include "host/report/run_report.h"
#include "host/run_picture.h"
#include "host/usage_error.h"

namespace host::command_line {

// options.reportFile must be set, as it is dereferenced here; a null plan means the drives were
// never planned.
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
    // A clash has thrown by now, so no ReportFile is made for a path that is also a drive's disk.
    report::ReportFile file(*options.reportFile);
    const auto drives = plan ? report::reportDrives(*plan) : report::reportDrives(options);
    const std::string failure = file.commit(report::reportJson(
        report::runFacts(ending, ending.status, drives, plan, nullptr, started)));
    if (!failure.empty()) complain(failure);
  } catch (const std::exception& error) {
    complain(error.what());
  }
}

}  // namespace host::command_line
