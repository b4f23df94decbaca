#pragma once

#include <chrono>
#include <functional>
#include <optional>

#include "host/drive_lock.h"
#include "host/drive_setup.h"
#include "host/options.h"
#include "host/run_picture.h"

namespace host::command_line {

// The drives of a run, checked and locked before it starts, the installer's
// runs and the verifications alike: the host's room for their descriptors,
// the plan that `plan` makes, one picture of every host object the run
// touches, and their locks, held while this lives so that no other run
// writes these drives meanwhile.
//
// A refusal (DriveUnusable: a drive that cannot be used or is in use, or too
// few descriptors) is thrown on, exit status 66, and still leaves the report
// the options ask for, with what is known of the drives. The report is never
// put over a file the run would read: with the drives planned, it is checked
// against them as at any start; without, against every path the options
// name. `scripted` is whether the run draws on no terminal, as the output
// clash check takes it. A report that cannot be written is told on standard
// error and changes nothing.
class HeldDrives {
 public:
  HeldDrives(const Options& options, const std::function<DrivePlan()>& plan,
             std::chrono::system_clock::time_point started, bool scripted);

  const DrivePlan& plan() const { return *plan_; }
  const RunPicture& picture() const { return *picture_; }

 private:
  std::optional<DrivePlan> plan_;
  std::optional<RunPicture> picture_;
  std::optional<DriveLocks> locks_;
};

}  // namespace host::command_line
