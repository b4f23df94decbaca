#include "host/run.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>

#include "flow/flow.h"
#include "host/descriptor_room.h"
#include "host/drive_lock.h"
#include "host/drive_setup.h"
#include "host/exit_status.h"
#include "host/front_end.h"
#include "host/installed_directory.h"
#include "host/key_script.h"
#include "host/key_script_file.h"
#include "host/output_clash.h"
#include "host/picture/screen_picture.h"
#include "host/printable.h"
#include "host/run_picture.h"
#include "host/screen_dump.h"
#include "host/terminal/interrupted.h"
#include "host/terminal/signals.h"
#include "host/usage_error.h"
#include "pc/bios/bios.h"
#include "pc/kernel/host/host_drive.h"
#include "pc/kernel/kernel.h"
#include "pc/program_exit.h"

namespace host {
namespace {

pc::bios::DisplayConfig lookUpDisplay(const std::string& name) {
  if (const auto preset = pc::bios::displayPreset(name)) return *preset;
  std::string known;
  for (std::string_view preset : pc::bios::displayPresetNames()) {
    known += (known.empty() ? "" : ", ") + std::string(preset);
  }
  throw UsageError("--display " + name + ": unknown adapter (one of " + known + ")");
}

std::vector<pc::bios::ScriptedKey> loadKeys(const Options& options) {
  if (options.keys) return parseKeyScript(*options.keys);
  return parseKeyScript(readKeyScriptFile(*options.keysFile));
}

std::string formatScreen(const pc::bios::ScreenSnapshot& screen, const Options& options) {
  switch (options.screenFormat) {
    case ScreenFormat::Json:
      return formatScreenJson(screen);
    case ScreenFormat::Png:
      return picture::screenPng(screen, picture::adapterLook(options.display).value(),
                                options.picture);
    case ScreenFormat::Text:
      break;
  }
  return formatScreenText(screen);
}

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

struct Ending {
  int status = exitCode(ExitStatus::Internal);
  std::string complaint;  // for standard error, once the terminal is back
};

// The program on the composed PC, from its first instruction to its end.
Ending programEnding(pc::Machine& machine, pc::kernel::Kernel& kernel) {
  Ending ending;
  try {
    flow::ProgramMain(machine);
  } catch (const pc::ProgramExit& exit) {
    ending.status = exit.returnCode;
  } catch (const pc::bios::KeysExhausted& exhausted) {
    ending.status = exitCode(ExitStatus::KeysRanOut);
    ending.complaint = exhausted.what();
  } catch (const terminal::Interrupted& interrupted) {
    kernel.abandonOpenFiles();
    ending.status = interrupted.exitStatus();
  } catch (const std::exception& error) {
    kernel.abandonOpenFiles();
    ending.status = exitCode(ExitStatus::Internal);
    ending.complaint = std::string("internal error: ") + error.what();
  }
  return ending;
}

// The exit status once the outputs are accounted for: an output that was
// lost is told and ends the run with 74 rather than the installer's own
// status, so no caller takes a run whose record is missing for a success.
// An internal error and an ending by signal say more and are kept.
int withOutputs(int status, const std::vector<std::string>& failures) {
  for (const std::string& failure : failures) {
    if (!failure.empty()) complain(failure);
  }
  const bool lost = std::any_of(failures.begin(), failures.end(),
                                [](const std::string& f) { return !f.empty(); });
  const bool kept =
      status == exitCode(ExitStatus::Internal) || status >= terminal::Interrupted::kStatusBase;
  return lost && !kept ? exitCode(ExitStatus::OutputLost) : status;
}

// The BIOS and the DOS kernel with the run's drives, on a machine whose
// front end is in place.
struct EmulatedPc {
  EmulatedPc(pc::Machine& machine, const pc::bios::DisplayConfig& display, FrontEnd& front,
             const Options& options, const DrivePlan& plan)
      : bios(machine, display, front.keys(), front.sound()), kernel(machine) {
    kernel.setVersion(options.dosVersion.major, options.dosVersion.minor);
    mountDrives(plan, kernel);
    // A person at the terminal is told where the files went on the host.
    if (front.session()) watchingInstall.emplace(machine, installed.emplace(kernel));
  }

  pc::bios::Bios bios;
  pc::kernel::Kernel kernel;
  std::optional<InstalledDirectory> installed;
  std::optional<Observing> watchingInstall;
};

// Writes out what the run leaves behind (trace, frames, last screen, sound
// recording), gives the terminal back, tells what went wrong and gives the
// process's exit status.
int reportEnding(const Ending& ending, FrontEnd& front, EmulatedPc& emulated, RunOutputs& outputs,
                 const Options& options, const DrivePlan& plan) {
  std::vector<std::string> lost;
  front.finishRecords();
  if (outputs.trace) lost.push_back(outputs.trace->failure());
  if (outputs.screen) {
    outputs.screen->stream() << formatScreen(emulated.bios.screen().active(), options);
    lost.push_back(outputs.screen->failure());
  }
  if (outputs.wav) {
    if (const int error = outputs.wav->finish(); error != 0) {
      lost.push_back("--sound wav:" + options.sound->wavPath + ": " + std::strerror(error));
    }
  }
  // The last tones are heard out, unless a signal asked the run to end.
  if (outputs.audio && ending.status < terminal::Interrupted::kStatusBase) outputs.audio->finish();
  if (terminal::TerminalSession* session = front.session()) {
    std::string note;
    if (ending.status == 0) note = emulated.installed->describe(plan).value_or("");
    session->finish(note);
  }
  // The terminal's own bytes end with the session's restore, so the
  // recording is complete only once the session has finished.
  if (outputs.record) lost.push_back(outputs.record->failure());
  if (!ending.complaint.empty()) complain(ending.complaint);
  return withOutputs(ending.status, lost);
}

}  // namespace

int emulate(const Options& options) {
  const pc::bios::DisplayConfig display = lookUpDisplay(options.display);
  std::optional<std::vector<pc::bios::ScriptedKey>> script;
  if (options.scripted()) script = loadKeys(options);
  // From here on a signal that asks the run to end is recorded, and the run
  // ends at the program's first request with the screen written, instead of
  // the process ending at once with outputs created and nothing in them.
  terminal::signals::watch();
  requireDescriptors(descriptorsNeeded(options));
  const DrivePlan plan = planDrives(options);
  // One look at everything the run touches, by what it is on the host.
  const RunPicture picture = RunPicture::take(options, plan);
  // Held to the end of the run, so no other run writes these drives meanwhile.
  const DriveLocks locks = lockDrives(picture);
  refuseClashingOutputs(picture, options.scripted());
  RunOutputs outputs = openOutputs(options);

  // A script never waits: its clock only counts.
  std::unique_ptr<pc::Clock> clock;
  if (script) {
    clock = std::make_unique<pc::VirtualClock>();
  } else {
    clock = std::make_unique<pc::HostClock>();
  }
  pc::Machine machine(*clock);
  FrontEnd front(machine, *clock, options, script, outputs);
  EmulatedPc emulated(machine, display, front, options, plan);
  std::vector<pc::kernel::EntryId> outputFiles;
  for (const HostId& file : picture.outputFilesAsOpened()) {
    outputFiles.push_back(pc::kernel::hostEntryId(file.device, file.inode));
  }
  emulated.kernel.setFilesHeldOutside(std::move(outputFiles));
  const Ending ending = programEnding(machine, emulated.kernel);
  return reportEnding(ending, front, emulated, outputs, options, plan);
}

}  // namespace host
