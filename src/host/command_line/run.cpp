#include "host/command_line/run.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>
#include <string>

#include "host/command_line/front_end.h"
#include "host/command_line/held_drives.h"
#include "host/command_line/screen_format.h"
#include "host/command_line/screen_storyboard.h"
#include "host/command_line/verify.h"
#include "host/display.h"
#include "host/drive_setup.h"
#include "host/ending_words.h"
#include "host/exit_status.h"
#include "host/key_script.h"
#include "host/key_script_file.h"
#include "host/output_clash.h"
#include "host/printable.h"
#include "host/program_ending.h"
#include "host/report/product_digest.h"
#include "host/report/run_report.h"
#include "host/run_picture.h"
#include "host/second_look.h"
#include "host/signals/interrupted.h"
#include "host/signals/signals.h"
#include "host/usage_error.h"
#include "pc/bios/bios.h"
#include "pc/kernel/host/host_drive.h"
#include "pc/kernel/kernel.h"

namespace host::command_line {
namespace {

using Time = std::chrono::system_clock::time_point;

std::vector<pc::bios::ScriptedKey> loadKeys(const Options& options) {
  if (options.keys) return parseKeyScript(*options.keys);
  return parseKeyScript(readKeyScriptFile(*options.keysFile));
}

// The exit status once the outputs are accounted for: an output that was
// lost ends the run with 74 rather than the installer's own status, so no
// caller takes a run whose record is missing for a success. An internal
// error and an ending by signal say more and are kept.
int withOutputs(int status, const std::vector<std::string>& failures) {
  const bool lost = std::any_of(failures.begin(), failures.end(),
                                [](const std::string& f) { return !f.empty(); });
  const bool kept =
      status == exitCode(ExitStatus::Internal) || status >= signals::Interrupted::kStatusBase;
  return lost && !kept ? exitCode(ExitStatus::OutputLost) : status;
}

void tell(const std::vector<std::string>& failures) {
  for (const std::string& failure : failures) {
    if (!failure.empty()) complain(failure);
  }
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
// recording, the report last, once the rest is known), gives the terminal
// back, tells what went wrong and gives the process's exit status.
int reportEnding(Ending ending, FrontEnd& front, EmulatedPc& emulated, RunOutputs& outputs,
                 ScreenStoryboard* storyboard, const Options& options, const Display& display,
                 const DrivePlan& plan, Time started) {
  std::vector<std::string> lost;
  front.finishRecords();
  // The last screen's picture can fail to be made (libpng missing or
  // broken): the run then ends as an internal error, unless a signal ended
  // it, and is still told in words and reported.
  const auto orInternalError = [&ending](const auto& write) {
    try {
      write();
    } catch (const std::exception& error) {
      if (ending.status < signals::Interrupted::kStatusBase) {
        ending.status = exitCode(ExitStatus::Internal);
      }
      ending.complaint = std::string("internal error: ") + error.what();
    }
  };
  if (storyboard) {
    orInternalError([&] { storyboard->add(emulated.bios.screen().active()); });
    lost.push_back(storyboard->failure());
  }
  if (outputs.trace) lost.push_back(outputs.trace->failure());
  if (outputs.screen) {
    orInternalError([&] {
      outputs.screen->stream() << formatScreen(emulated.bios.screen().active(), options, display);
    });
    lost.push_back(outputs.screen->failure());
  }
  if (outputs.wav) {
    if (const int error = outputs.wav->finish(); error != 0) {
      lost.push_back("--sound wav:" + options.sound->wavPath + ": " + std::strerror(error));
    }
  }
  // The last tones are heard out, unless a signal asked the run to end.
  if (outputs.audio && ending.status < signals::Interrupted::kStatusBase) outputs.audio->finish();
  // A person at the terminal is told below the screen how the run ended
  // and where the files are on the host; a script's runner, on standard
  // error, unless the run installed onto a disk that is still as the copy
  // left it, which needs no words there.
  terminal::TerminalSession* session = front.session();
  const Charset hostNames = session && !session->showsUtf8() ? Charset::Ascii : Charset::Utf8;
  const std::vector<std::string> words =
      endingLines(ending, NextRun::FindsTheDrivesAsLeft, hostNames);
  if (session) {
    std::string note;
    for (const std::string& line : words) note += (note.empty() ? "" : "\n") + line;
    session->finish(note);
  } else if (ending.status != exitCode(ReturnCode::Installed) || ending.diskChange) {
    tell(words);
  }
  // The terminal's own bytes end with the session's restore, so the
  // recording is complete only once the session has finished.
  if (outputs.record) lost.push_back(outputs.record->failure());
  int status = ending.status;
  if (outputs.report) {
    const report::Facts facts =
        report::runFacts(ending, withOutputs(status, lost), report::reportDrives(plan), &plan,
                         &emulated.kernel, started);
    // A signal while the report read the product disk ended the run there.
    if (facts.exitStatus >= signals::Interrupted::kStatusBase &&
        status < signals::Interrupted::kStatusBase) {
      status = facts.exitStatus;
      complain("the run was interrupted by signal " +
               std::to_string(status - signals::Interrupted::kStatusBase) +
               " while the report read the product disk; the files it did not read have no "
               "digest");
    }
    lost.push_back(outputs.report->commit(report::reportJson(facts)));
  }
  if (!ending.complaint.empty()) complain(ending.complaint);
  tell(lost);
  return withOutputs(status, lost);
}

}  // namespace

int emulate(const Options& options) {
  if (options.verifyPath) return verify(options);
  const Time started = std::chrono::system_clock::now();
  const Display display = lookUpDisplay(options.display);
  std::optional<std::vector<pc::bios::ScriptedKey>> script;
  if (options.scripted()) script = loadKeys(options);
  // From here on a signal that asks the run to end is recorded, and the run
  // ends at the program's first request with the screen written, instead of
  // the process ending at once with outputs created and nothing in them.
  signals::watch();
  const HeldDrives drives(
      options, [&options] { return planDrives(options); }, started, options.scripted());
  const DrivePlan& plan = drives.plan();
  const RunPicture& picture = drives.picture();
  refuseClashingOutputs(picture, options.scripted());
  RunOutputs outputs = openOutputs(options);
  std::optional<ScreenStoryboard> storyboard;
  if (options.screensDir) storyboard.emplace(*options.screensDir, options, display);
  KeyWaits::Listener onKeyWait;
  if (storyboard) {
    onKeyWait = [&](const pc::bios::ScreenSnapshot& screen) { storyboard->add(screen); };
  }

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
  // Only a report shows the product files' digests: a run without one
  // hashes nothing.
  const DigestStarter digests = options.reportFile ? report::sha256Digests() : DigestStarter{};
  Ending ending = programEnding(machine, emulated.kernel, plan, onKeyWait, digests);
  lookAgainAtTheHost(ending, picture);
  return reportEnding(ending, front, emulated, outputs, storyboard ? &*storyboard : nullptr,
                      options, display, plan, started);
}

}  // namespace host::command_line
