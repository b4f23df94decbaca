#include "host/command_line/run.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>

#include "host/command_line/front_end.h"
#include "host/descriptor_room.h"
#include "host/display.h"
#include "host/drive_lock.h"
#include "host/drive_setup.h"
#include "host/exit_status.h"
#include "host/key_script.h"
#include "host/key_script_file.h"
#include "host/output_clash.h"
#include "host/png/screen_picture.h"
#include "host/printable.h"
#include "host/program_ending.h"
#include "host/run_picture.h"
#include "host/screen_dump.h"
#include "host/signals/interrupted.h"
#include "host/signals/signals.h"
#include "pc/bios/bios.h"
#include "pc/kernel/host/host_drive.h"
#include "pc/kernel/kernel.h"

namespace host::command_line {
namespace {

std::vector<pc::bios::ScriptedKey> loadKeys(const Options& options) {
  if (options.keys) return parseKeyScript(*options.keys);
  return parseKeyScript(readKeyScriptFile(*options.keysFile));
}

std::string formatScreen(const pc::bios::ScreenSnapshot& screen, const Options& options,
                         const Display& display) {
  switch (options.screenFormat) {
    case ScreenFormat::Json:
      return formatScreenJson(screen);
    case ScreenFormat::Png:
      return png::screenPng(screen, display.look, options.picture);
    case ScreenFormat::Text:
      break;
  }
  return formatScreenText(screen);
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
      status == exitCode(ExitStatus::Internal) || status >= signals::Interrupted::kStatusBase;
  return lost && !kept ? exitCode(ExitStatus::OutputLost) : status;
}

// The BIOS and the DOS kernel with the run's drives, on a machine whose
// front end is in place.
struct EmulatedPc {
  EmulatedPc(pc::Machine& machine, const Display& display, FrontEnd& front, const Options& options,
             const DrivePlan& plan)
      : bios(machine, display.config, front.keys(), front.sound()), kernel(machine) {
    kernel.setVersion(options.dosVersion.major, options.dosVersion.minor);
    mountDrives(plan, kernel);
  }

  pc::bios::Bios bios;
  pc::kernel::Kernel kernel;
};

// Writes out what the run leaves behind (trace, frames, last screen, sound
// recording), gives the terminal back, tells what went wrong and gives the
// process's exit status.
int reportEnding(const Ending& ending, FrontEnd& front, EmulatedPc& emulated, RunOutputs& outputs,
                 const Options& options, const Display& display) {
  std::vector<std::string> lost;
  front.finishRecords();
  if (outputs.trace) lost.push_back(outputs.trace->failure());
  if (outputs.screen) {
    outputs.screen->stream() << formatScreen(emulated.bios.screen().active(), options, display);
    lost.push_back(outputs.screen->failure());
  }
  if (outputs.wav) {
    if (const int error = outputs.wav->finish(); error != 0) {
      lost.push_back("--sound wav:" + options.sound->wavPath + ": " + std::strerror(error));
    }
  }
  // The last tones are heard out, unless a signal asked the run to end.
  if (outputs.audio && ending.status < signals::Interrupted::kStatusBase) outputs.audio->finish();
  // A person at the terminal is told where the files went on the host.
  if (terminal::TerminalSession* session = front.session()) {
    const bool installed = ending.status == 0 && ending.target;
    session->finish(installed ? ending.target->description() : std::string());
  }
  // The terminal's own bytes end with the session's restore, so the
  // recording is complete only once the session has finished.
  if (outputs.record) lost.push_back(outputs.record->failure());
  if (!ending.complaint.empty()) complain(ending.complaint);
  return withOutputs(ending.status, lost);
}

}  // namespace

int emulate(const Options& options) {
  const Display display = lookUpDisplay(options.display);
  std::optional<std::vector<pc::bios::ScriptedKey>> script;
  if (options.scripted()) script = loadKeys(options);
  // From here on a signal that asks the run to end is recorded, and the run
  // ends at the program's first request with the screen written, instead of
  // the process ending at once with outputs created and nothing in them.
  signals::watch();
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
  FrontEnd front(machine, *clock, options, display.look.box(), script, outputs);
  EmulatedPc emulated(machine, display, front, options, plan);
  std::vector<pc::kernel::EntryId> outputFiles;
  for (const HostId& file : picture.outputFilesAsOpened()) {
    outputFiles.push_back(pc::kernel::hostEntryId(file.device, file.inode));
  }
  emulated.kernel.setFilesHeldOutside(std::move(outputFiles));
  const Ending ending = programEnding(machine, emulated.kernel, plan);
  return reportEnding(ending, front, emulated, outputs, options, display);
}

}  // namespace host::command_line
