#include "host/program_ending.h"

#include "flow/flow.h"
#include "host/drive_unusable.h"
#include "host/signals/interrupted.h"
#include "host/usage_error.h"
#include "pc/bios/scripted_keys.h"
#include "pc/program_exit.h"

namespace host {
namespace {

// An observer registered on the machine for as long as this lives, so that
// the machine never holds one that is gone.
class Observing {
 public:
  Observing(pc::Machine& machine, pc::InterruptObserver& observer)
      : machine_(machine), observer_(observer) {
    machine_.addObserver(observer_);
  }
  Observing(const Observing&) = delete;
  Observing& operator=(const Observing&) = delete;
  ~Observing() { machine_.removeObserver(observer_); }

 private:
  pc::Machine& machine_;
  pc::InterruptObserver& observer_;
};

}  // namespace

Ending failedEnding(const std::exception_ptr& failure) {
  Ending ending;
  try {
    std::rethrow_exception(failure);
  } catch (const UsageError& error) {
    ending.status = exitCode(ExitStatus::Usage);
    ending.complaint = error.what();
  } catch (const DriveUnusable& error) {
    ending.status = exitCode(ExitStatus::DriveUnusable);
    ending.complaint = error.what();
  } catch (const signals::Interrupted& interrupted) {
    ending.status = interrupted.exitStatus();
  } catch (const std::exception& error) {
    ending.complaint = std::string("internal error: ") + error.what();
  } catch (...) {
    ending.complaint = "internal error";
  }
  return ending;
}

Ending programEnding(pc::Machine& machine, pc::kernel::Kernel& kernel, const DrivePlan& plan) {
  Ending ending;
  InstalledDirectory installed(kernel);
  {
    const Observing watching(machine, installed);
    try {
      flow::ProgramMain(machine);
    } catch (const pc::ProgramExit& exit) {
      ending.status = exit.returnCode;
    } catch (const pc::bios::KeysExhausted& exhausted) {
      ending.status = exitCode(ExitStatus::KeysRanOut);
      ending.complaint = exhausted.what();
    } catch (const signals::Interrupted& interrupted) {
      kernel.abandonOpenFiles();
      ending.status = interrupted.exitStatus();
    } catch (const std::exception& error) {
      kernel.abandonOpenFiles();
      ending.complaint = std::string("internal error: ") + error.what();
    }
  }
  ending.target = installed.place(plan);
  return ending;
}

}  // namespace host
