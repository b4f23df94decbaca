#include "host/command_line/front_end.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <stdexcept>
#include <utility>

#include "host/signals/interrupted.h"
#include "host/signals/signals.h"
#include "host/usage_error.h"

namespace host::command_line {
namespace {

std::unique_ptr<OutputFile> openOutput(const std::optional<std::string>& path, const char* option) {
  if (!path) return nullptr;
  return std::make_unique<OutputFile>(*path, std::string(option) + " " + *path);
}

std::unique_ptr<sound::WavSoundSink> openRecording(const Options& options) {
  if (!options.sound || options.sound->mode != SoundMode::Wav) return nullptr;
  while (true) {
    try {
      return std::make_unique<sound::WavSoundSink>(options.sound->wavPath);
    } catch (const std::runtime_error&) {
      // A FIFO's open that a signal cut short: as for the other outputs.
      if (errno != EINTR) {
        throw UsageError("--sound wav:" + options.sound->wavPath + ": " + std::strerror(errno));
      }
      if (const int signal = signals::takeTermination()) throw signals::Interrupted{signal};
    }
  }
}

// How long a sound system may take to open its device: asked for by name,
// a slow one is waited for; tried on its own, it must not delay a tune.
constexpr std::chrono::seconds kPatienceAsked{3};
constexpr std::chrono::milliseconds kPatienceTried{100};

// Over SSH the sound system at hand plays on the remote machine's speakers,
// where the person is not, while the bell rings in their own terminal;
// a sound server forwarded to them is named in PULSE_SERVER.
bool soundSystemReachesTheUser() {
  return std::getenv("SSH_CONNECTION") == nullptr || std::getenv("PULSE_SERVER") != nullptr;
}

// The sound system plays when asked for, opened before the run so that a
// missing device is a usage error. By default, in a terminal run, it is
// tried only once the first screen is shown (see terminalOptions), and
// plays where a device opens at once; elsewhere the default stays the bell.
std::unique_ptr<sound::AudioSoundSink> openAudio(const Options& options) {
  if (options.sound && options.sound->mode == SoundMode::Audio) {
    try {
      return sound::AudioSoundSink::open(kPatienceAsked);
    } catch (const sound::AudioUnavailable& error) {
      throw UsageError(std::string("--sound audio: ") + error.what());
    }
  }
  if (options.sound || options.scripted()) return nullptr;
  if (!soundSystemReachesTheUser()) return nullptr;
  return std::make_unique<sound::AudioSoundSink>(kPatienceTried);
}

// A recording or the sound system asked for replaces the bell; the run
// drives them itself. The sound system tried by default opens while the
// person reads the first screen, and the bell rings for each tune it turns
// out not to play.
terminal::TerminalOptions terminalOptions(const Options& options, sound::AudioSoundSink* audio) {
  terminal::TerminalOptions result;
  if (options.sound) {
    result.bell = options.sound->mode == SoundMode::Bell;
    return result;
  }
  if (audio) {
    result.soundSystemPlays = [audio] { return audio->plays(); };
    result.firstWait = [audio] { audio->prepare(); };
  }
  return result;
}

// A picture is bytes a terminal would take for its own commands.
void refusePictureOnATerminal(const Options& options) {
  const bool toStandardOutput = options.screenFile && *options.screenFile == "-";
  if (toStandardOutput && options.screenFormat == ScreenFormat::Png && ::isatty(STDOUT_FILENO)) {
    throw UsageError(
        "--screen - with --screen-format png: standard output is a terminal, which a picture "
        "would fill with binary; redirect it or name a file");
  }
}

}  // namespace

RunOutputs openOutputs(const Options& options) {
  refusePictureOnATerminal(options);
  RunOutputs outputs;
  // The report first: its temporary file must go again when a later output
  // is refused.
  if (options.reportFile)
    outputs.report = std::make_unique<report::ReportFile>(*options.reportFile);
  outputs.screen = openOutput(options.screenFile, "--screen");
  outputs.trace = openOutput(options.traceFile, "--trace");
  outputs.record = openOutput(options.recordFile, "--record");
  if (options.reportFile)
    outputs.report = std::make_unique<report::ReportFile>(*options.reportFile);
  outputs.wav = openRecording(options);
  outputs.audio = openAudio(options);
  return outputs;
}

pc::SoundSink* RunOutputs::ownSound() const {
  if (wav) return wav.get();
  return audio.get();
}

FrontEnd::FrontEnd(pc::Machine& machine, pc::Clock& clock, const Options& options,
                   const pc::bios::CharacterBox& box,
                   const std::optional<std::vector<pc::bios::ScriptedKey>>& script,
                   RunOutputs& outputs)
    : machine_(machine) {
  if (outputs.record) cast_.emplace(outputs.record->stream(), "fk3-install", std::time(nullptr));
  if (script) {
    for (const pc::bios::ScriptedKey& key : *script) scriptedKeys_.push(key.key, key.typed);
    if (pc::SoundSink* own = outputs.ownSound()) sound_ = own;
    machine_.addObserver(signalGate_.emplace());
    if (cast_) machine_.addObserver(frames_.emplace(machine_, clock, *cast_, box));
  } else {
    terminal::TerminalOptions terminal = terminalOptions(options, outputs.audio.get());
    terminal.box = box;
    if (cast_) {
      terminal.recordOutput = [this, &clock](std::string_view bytes) {
        cast_->output(clock.now(), bytes);
      };
    }
    session_ = std::make_unique<terminal::TerminalSession>(machine_, std::move(terminal));
    keys_ = &session_->keys();
    sound_ = &session_->sound();
    if (pc::SoundSink* own = outputs.ownSound()) sound_ = &recordedSession_.emplace(*sound_, *own);
  }
  if (outputs.trace) {
    trace_ = std::make_unique<Trace>(outputs.trace->stream(), clock, *sound_);
    machine_.addObserver(*trace_);
    sound_ = trace_.get();
  }
}

FrontEnd::~FrontEnd() {
  if (trace_) machine_.removeObserver(*trace_);
  if (frames_) machine_.removeObserver(*frames_);
  if (signalGate_) machine_.removeObserver(*signalGate_);
}

void FrontEnd::finishRecords() {
  if (trace_) trace_->finish();
  if (frames_) frames_->finish();
}

}  // namespace host::command_line
