/*
 * Runs the program on the machine and turns whatever ends it, a return code or an exception, into
 * one Ending. Three observers listen during the run: for where files are installed, for the copies
 * and for the key waits. After they are unregistered, their findings complete the Ending.
 * failedEnding sorts an exception that is handed over as a pointer, with no machine involved.
 */
#include "host/program_ending.h"

#include "flow/flow.h"
#include "host/copy_watch.h"
#include "host/drive_unusable.h"
#include "host/screen_reading.h"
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
  // A copy would remove the same observer a second time when it was destroyed.
  Observing(const Observing&) = delete;
  Observing& operator=(const Observing&) = delete;
  ~Observing() { machine_.removeObserver(observer_); }

 private:
  pc::Machine& machine_;
  pc::InterruptObserver& observer_;
};

// Where the script ran out, in the screen's words, and how far it got.
std::string keysRanOut(const pc::bios::KeysExhausted& exhausted, const KeyWaits& waits) {
  const std::size_t used = exhausted.keysUsed;
  // One key reads "after 1 key", none reads "after 0 keys".
  std::string text = "the key script ran out after " + std::to_string(used) +
                     (used == 1 ? " key" : " keys") + ", while the program waited ";
  if (!waits.last()) return text + "for a key";
  return text + whereWaited(*waits.last());
}

}  // namespace

const FileOutcome* Ending::failedFile() const {
  for (const FileOutcome& file : files) {
    if (file.error) return &file;
  }
  return nullptr;
}

Ending failedEnding(const std::exception_ptr& failure) {
  Ending ending;
  try {
    // Rethrowing lets the handlers sort the failure by its type, so the pointer must not be null.
    // The first handler that matches wins, which is why std::exception comes after the specific
    // types.
    std::rethrow_exception(failure);
  } catch (const UsageError& error) {
    ending.status = exitCode(ExitStatus::Usage);
    ending.complaint = error.what();
  } catch (const DriveUnusable& error) {
    ending.status = exitCode(ExitStatus::DriveUnusable);
    ending.complaint = error.what();
  } catch (const signals::Interrupted& interrupted) {
    // A signal sets a status but leaves no complaint.
    ending.status = interrupted.exitStatus();
  } catch (const std::exception& error) {
    // The status is left as Ending initialises it, here and in the handler below.
    ending.complaint = std::string("internal error: ") + error.what();
  } catch (...) {
    ending.complaint = "internal error";
  }
  return ending;
}

Ending programEnding(pc::Machine& machine, pc::kernel::Kernel& kernel, const DrivePlan& plan,
                     const KeyWaits::Listener& onKeyWait, const DigestStarter& productDigests) {
  Ending ending;
  // These outlive the block below because their findings are read after it.
  InstalledDirectory installed(kernel);
  CopyWatch copies(kernel, productDigests);
  KeyWaits waits(machine, onKeyWait);
  {
    // The guards unregister at the block's end in reverse order, also when an exception that no
    // handler here takes passes through to the caller.
    const Observing watchingFiles(machine, installed);
    const Observing watchingCopies(machine, copies);
    const Observing watchingKeys(machine, waits);
    try {
      flow::ProgramMain(machine);
    } catch (const pc::ProgramExit& exit) {
      ending.status = exit.returnCode;
    } catch (const pc::bios::KeysExhausted& exhausted) {
      ending.status = exitCode(ExitStatus::KeysRanOut);
      ending.complaint = keysRanOut(exhausted, waits);
    } catch (const signals::Interrupted& interrupted) {
      // Open files are abandoned before the results are gathered below.
      kernel.abandonOpenFiles();
      ending.status = interrupted.exitStatus();
    } catch (const std::exception& error) {
      kernel.abandonOpenFiles();
      ending.complaint = std::string("internal error: ") + error.what();
    }
  }
  ending.target = installed.place(plan);
  ending.made = installed.made(plan);
  // The box's text is read back from the machine's screen memory, which still holds what the
  // program last drew.
  if (ending.status == exitCode(ReturnCode::CopyFailed)) {
    ending.error = errorBoxText(pc::bios::TextScreen(machine.memory()).active());
  }
  // Needs the final status and the error text, so it comes after both.
  ending.files = copies.outcomes(ending.status, ending.error, plan);
  ending.lastWait = waits.last();
  return ending;
}

}  // namespace host
