#include "host/run.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iostream>
#include <memory>
#include <optional>

#include "flow/flow.h"
#include "host/drive_lock.h"
#include "host/drive_setup.h"
#include "host/installed_directory.h"
#include "host/key_script.h"
#include "host/key_script_file.h"
#include "host/null_sound.h"
#include "host/output_file.h"
#include "host/picture/screen_picture.h"
#include "host/recording/cast_writer.h"
#include "host/recording/scripted_frames.h"
#include "host/screen_dump.h"
#include "host/signal_gate.h"
#include "host/sound_tee.h"
#include "host/terminal/audio_sound_sink.h"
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
  return parseKeyScript(readKeyScriptFile(*options.keysFile));
}

// Output files are opened before the program starts, so that a path that
// cannot be written is refused before the installer has touched a drive.
std::unique_ptr<OutputFile> openOutput(const std::optional<std::string>& path, const char* option) {
  if (!path) return nullptr;
  return std::make_unique<OutputFile>(*path, std::string(option) + " " + *path);
}

// The WAV file is the run's own in both kinds of run, so that a recording
// that could not be written is told at the end like any other output.
std::unique_ptr<terminal::WavSoundSink> openRecording(const Options& options) {
  if (options.sound != SoundChoice::Wav) return nullptr;
  try {
    return std::make_unique<terminal::WavSoundSink>(options.wavFile);
  } catch (const std::runtime_error&) {
    throw UsageError("--sound wav:" + options.wavFile + ": " + std::strerror(errno));
  }
}

// How long a sound system may take to open its device: asked for by name,
// a slow one is waited for; tried on its own, it must not delay the start.
constexpr std::chrono::seconds kPatienceAsked{3};
constexpr std::chrono::milliseconds kPatienceTried{100};

// Over SSH the sound system at hand plays on the remote machine's speakers,
// where the person is not, while the bell rings in their own terminal;
// a sound server forwarded to them is named in PULSE_SERVER.
bool soundSystemReachesTheUser() {
  return std::getenv("SSH_CONNECTION") == nullptr || std::getenv("PULSE_SERVER") != nullptr;
}

// The sound system plays when asked for, and by default in a terminal run
// where a device opens at once; elsewhere the default stays the bell.
std::unique_ptr<terminal::AudioSoundSink> openAudio(const Options& options) {
  if (options.sound == SoundChoice::Audio) {
    try {
      return terminal::AudioSoundSink::open(kPatienceAsked);
    } catch (const terminal::AudioUnavailable& error) {
      throw UsageError(std::string("--sound audio: ") + error.what());
    }
  }
  if (options.sound != SoundChoice::Default || options.scripted()) return nullptr;
  if (!soundSystemReachesTheUser()) return nullptr;
  try {
    return terminal::AudioSoundSink::open(kPatienceTried);
  } catch (const terminal::AudioUnavailable&) {
    return nullptr;
  }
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

terminal::TerminalOptions terminalOptions(const Options& options, bool audioPlays) {
  terminal::TerminalOptions result;
  // A recording or the sound system replaces the bell; the run drives them
  // itself.
  const bool bell =
      options.sound == SoundChoice::Bell || (options.sound == SoundChoice::Default && !audioPlays);
  result.sound.mode = bell ? terminal::SoundMode::Bell : terminal::SoundMode::Off;
  return result;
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

// The exit status once the outputs are accounted for: an output that was
// lost is told and ends the run with 74 rather than the installer's own
// status, so no caller takes a run whose record is missing for a success.
// An internal error and an ending by signal say more and are kept.
int withOutputs(int status, const std::vector<std::string>& failures) {
  for (const std::string& failure : failures) {
    if (!failure.empty()) std::cerr << "fk3-install: " << failure << "\n";
  }
  const bool lost = std::any_of(failures.begin(), failures.end(),
                                [](const std::string& f) { return !f.empty(); });
  return lost && status != 70 && status < 128 ? 74 : status;
}

}  // namespace

int runInstaller(const Options& options) {
  const pc::bios::DisplayConfig display = lookUpDisplay(options.display);
  std::optional<std::vector<pc::bios::ScriptedKey>> script;
  if (options.scripted()) script = loadKeys(options);
  const DrivePlan plan = planDrives(options);
  // Held to the end of the run, so no other run writes these drives meanwhile.
  const DriveLocks locks = lockDrives(plan);
  const std::unique_ptr<OutputFile> screenOut = openOutput(options.screenFile, "--screen");
  const std::unique_ptr<OutputFile> traceOut = openOutput(options.traceFile, "--trace");
  const std::unique_ptr<OutputFile> recordOut = openOutput(options.recordFile, "--record");
  const std::unique_ptr<terminal::WavSoundSink> wavRecording = openRecording(options);
  const std::unique_ptr<terminal::AudioSoundSink> audio = openAudio(options);
  pc::SoundSink* ownSound = wavRecording ? static_cast<pc::SoundSink*>(wavRecording.get())
                            : audio      ? static_cast<pc::SoundSink*>(audio.get())
                                         : nullptr;

  // A script never waits: its clock only counts.
  std::unique_ptr<pc::Clock> clock;
  if (script) {
    clock = std::make_unique<pc::VirtualClock>();
  } else {
    clock = std::make_unique<pc::HostClock>();
  }
  pc::Machine machine(*clock);
  std::optional<recording::CastWriter> cast;
  if (recordOut) cast.emplace(recordOut->stream(), "fk3-install", std::time(nullptr));
  std::optional<recording::ScriptedFrames> frames;

  pc::bios::ScriptedKeys scriptedKeys;
  NullSound silence;
  std::optional<SignalGate> signalGate;
  std::unique_ptr<terminal::TerminalSession> session;
  std::optional<SoundTee> recordedSession;
  pc::KeySource* keys = &scriptedKeys;
  pc::SoundSink* sound = nullptr;
  if (script) {
    for (const pc::bios::ScriptedKey& key : *script) scriptedKeys.push(key.key, key.typed);
    sound = ownSound != nullptr ? ownSound : &silence;
    signalGate.emplace();
    machine.addObserver(*signalGate);
    if (cast) {
      frames.emplace(machine, *clock, *cast);
      machine.addObserver(*frames);
    }
  } else {
    terminal::TerminalOptions terminal = terminalOptions(options, audio != nullptr);
    if (cast) {
      terminal.recordOutput = [&cast, &clock](std::string_view bytes) {
        cast->output(clock->now(), bytes);
      };
    }
    session = std::make_unique<terminal::TerminalSession>(machine, std::move(terminal));
    keys = &session->keys();
    sound = &session->sound();
    if (ownSound != nullptr) sound = &recordedSession.emplace(*sound, *ownSound);
  }
  std::unique_ptr<Trace> trace;
  std::optional<Observing> tracing;
  if (traceOut) {
    trace = std::make_unique<Trace>(traceOut->stream(), *clock, *sound);
    tracing.emplace(machine, *trace);
    sound = trace.get();
  }

  pc::bios::Bios bios(machine, display, *keys, *sound);
  pc::kernel::Kernel kernel(machine);
  kernel.setVersion(options.dosVersion.major, options.dosVersion.minor);
  mountDrives(plan, kernel);
  // A person at the terminal is told where the files went on the host.
  std::optional<InstalledDirectory> installed;
  std::optional<Observing> watchingInstall;
  if (session) watchingInstall.emplace(machine, installed.emplace(kernel));

  const Ending ending = runProgram(machine, kernel);

  std::vector<std::string> lost;
  if (trace) {
    trace->finish();
    lost.push_back(traceOut->failure());
  }
  if (frames) frames->finish();
  if (screenOut) {
    screenOut->stream() << formatScreen(bios.screen().active(), options);
    lost.push_back(screenOut->failure());
  }
  if (wavRecording) {
    if (const int error = wavRecording->finish(); error != 0) {
      lost.push_back("--sound wav:" + options.wavFile + ": " + std::strerror(error));
    }
  }
  // The last tones are heard out, unless a signal asked the run to end.
  if (audio && ending.status < 128) audio->finish();
  if (session) {
    std::string note;
    if (ending.status == 0) note = installed->describe(plan).value_or("");
    session->finish(note);
  }
  // The terminal's own bytes end with the session's restore, so the
  // recording is complete only once the session has finished.
  if (recordOut) lost.push_back(recordOut->failure());
  if (!ending.complaint.empty()) std::cerr << "fk3-install: " << ending.complaint << "\n";
  return withOutputs(ending.status, lost);
}

}  // namespace host
