#include "host/run.h"

#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>

#include "flow/flow.h"
#include "host/drive_setup.h"
#include "host/key_script.h"
#include "host/null_sound.h"
#include "host/screen_dump.h"
#include "host/signal_gate.h"
#include "host/terminal/interrupted.h"
#include "host/terminal/terminal_session.h"
#include "host/terminal/wav_sound_sink.h"
#include "host/trace.h"
#include "host/usage_error.h"
#include "pc/bios/bios.h"
#include "pc/bios/scripted_keys.h"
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
  std::ifstream file(*options.keysFile, std::ios::binary);
  if (!file) throw UsageError("--keys-file " + *options.keysFile + ": cannot be read");
  const std::string script((std::istreambuf_iterator<char>(file)),
                           std::istreambuf_iterator<char>());
  return parseKeyScript(script);
}

// Output files are opened before the program starts, so that a path that
// cannot be written is refused before the installer has touched a drive.
void openOutput(std::ofstream& stream, const std::optional<std::string>& path, const char* option) {
  if (!path) return;
  stream.open(*path, std::ios::binary | std::ios::trunc);
  if (!stream) throw UsageError(std::string(option) + " " + *path + ": cannot be written");
}

terminal::TerminalOptions terminalOptions(const Options& options) {
  terminal::TerminalOptions result;
  switch (options.sound) {
    case SoundChoice::Default:
    case SoundChoice::Bell:
      result.sound.mode = terminal::SoundMode::Bell;
      break;
    case SoundChoice::Off:
      result.sound.mode = terminal::SoundMode::Off;
      break;
    case SoundChoice::Wav:
      result.sound.mode = terminal::SoundMode::Wav;
      result.sound.wavPath = options.wavFile;
      break;
  }
  return result;
}

std::unique_ptr<pc::SoundSink> scriptedSound(const Options& options) {
  if (options.sound != SoundChoice::Wav) return std::make_unique<NullSound>();
  try {
    return std::make_unique<terminal::WavSoundSink>(options.wavFile);
  } catch (const std::runtime_error&) {
    throw UsageError("--sound wav:" + options.wavFile + ": cannot be written");
  }
}

struct Ending {
  int status = 70;
  std::string complaint;  // for standard error, once the terminal is back
};

// The program on the composed PC, from its first instruction to its end.
Ending runProgram(pc::Machine& machine, pc::kernel::Kernel& kernel) {
  Ending ending;
  try {
    flow::RunProgram(machine);
  } catch (const pc::ProgramExit& exit) {
    ending.status = exit.returnCode;
  } catch (const pc::bios::KeysExhausted& exhausted) {
    ending.status = 65;
    ending.complaint = exhausted.what();
  } catch (const terminal::Interrupted& interrupted) {
    kernel.abandonOpenFiles();
    ending.status = interrupted.exitStatus();
  } catch (const std::exception& error) {
    kernel.abandonOpenFiles();
    ending.status = 70;
    ending.complaint = std::string("internal error: ") + error.what();
  }
  return ending;
}

}  // namespace

int runInstaller(const Options& options) {
  const pc::bios::DisplayConfig display = lookUpDisplay(options.display);
  std::optional<std::vector<pc::bios::ScriptedKey>> script;
  if (options.scripted()) script = loadKeys(options);
  const DrivePlan plan = planDrives(options);
  std::ofstream screenOut;
  std::ofstream traceOut;
  openOutput(screenOut, options.screenFile, "--screen");
  openOutput(traceOut, options.traceFile, "--trace");

  // A script never waits: its clock only counts.
  std::unique_ptr<pc::Clock> clock;
  if (script) {
    clock = std::make_unique<pc::VirtualClock>();
  } else {
    clock = std::make_unique<pc::HostClock>();
  }
  pc::Machine machine(*clock);

  pc::bios::ScriptedKeys scriptedKeys;
  std::unique_ptr<pc::SoundSink> scriptSound;
  std::optional<SignalGate> signalGate;
  std::unique_ptr<terminal::TerminalSession> session;
  pc::KeySource* keys = &scriptedKeys;
  pc::SoundSink* sound = nullptr;
  if (script) {
    for (const pc::bios::ScriptedKey& key : *script) scriptedKeys.push(key.key, key.typed);
    scriptSound = scriptedSound(options);
    sound = scriptSound.get();
    signalGate.emplace();
    machine.addObserver(*signalGate);
  } else {
    // The session opens the WAV file itself; a file that cannot be written
    // is the user's mistake, told before the terminal is taken over.
    if (options.sound == SoundChoice::Wav &&
        !std::ofstream(options.wavFile, std::ios::binary | std::ios::app)) {
      throw UsageError("--sound wav:" + options.wavFile + ": cannot be written");
    }
    session = std::make_unique<terminal::TerminalSession>(machine, terminalOptions(options));
    keys = &session->keys();
    sound = &session->sound();
  }
  std::unique_ptr<Trace> trace;
  if (options.traceFile) {
    trace = std::make_unique<Trace>(traceOut, *clock, *sound);
    machine.addObserver(*trace);
    sound = trace.get();
  }

  pc::bios::Bios bios(machine, display, *keys, *sound);
  pc::kernel::Kernel kernel(machine);
  kernel.setVersion(options.dosVersion.major, options.dosVersion.minor);
  mountDrives(plan, kernel);

  const Ending ending = runProgram(machine, kernel);

  if (trace) trace->finish();
  if (options.screenFile) {
    const auto screen = bios.view().active();
    screenOut << (options.screenFormat == ScreenFormat::Json ? formatScreenJson(screen)
                                                             : formatScreenText(screen));
    screenOut.flush();
  }
  if (session) session->finish();
  if (!ending.complaint.empty()) std::cerr << "fk3-install: " << ending.complaint << "\n";
  if (options.screenFile && !screenOut) {
    std::cerr << "fk3-install: --screen " << *options.screenFile << ": could not be written\n";
    return ending.status == 0 ? 70 : ending.status;
  }
  return ending.status;
}

}  // namespace host
