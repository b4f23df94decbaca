/*
 * Opens the outputs a run asks for, then connects the machine either to a key script or to a
 * terminal session. The outputs come first and must outlive the front end, which can keep a
 * pointer to their WAV sink. The constructor chains sound sinks and registers observers, and the
 * destructor unregisters them.
 */
#include "host/front_end.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <stdexcept>
#include <utility>

#include "host/usage_error.h"

namespace host {
namespace {

std::unique_ptr<OutputFile> openOutput(const std::optional<std::string>& path, const char* option) {
  if (!path) return nullptr;
  return std::make_unique<OutputFile>(*path, std::string(option) + " " + *path);
}

std::unique_ptr<terminal::WavSoundSink> openRecording(const Options& options) {
  // Null here means no recording, so callers test the pointer rather than the sound mode.
  if (!options.sound || options.sound->mode != terminal::SoundMode::Wav) return nullptr;
  try {
    return std::make_unique<terminal::WavSoundSink>(options.sound->wavPath);
  } catch (const std::runtime_error&) {
    throw UsageError("--sound wav:" + options.sound->wavPath + ": " + std::strerror(errno));
  }
}

terminal::TerminalOptions terminalOptions(const Options& options) {
  terminal::TerminalOptions result;
  // A recording replaces the bell; the run writes it itself.
  result.sound.mode = !options.sound || options.sound->mode == terminal::SoundMode::Bell
                          ? terminal::SoundMode::Bell
                          : terminal::SoundMode::Off;
  return result;
}

}  // namespace

RunOutputs openOutputs(const Options& options) {
  RunOutputs outputs;
  outputs.screen = openOutput(options.screenFile, "--screen");
  outputs.trace = openOutput(options.traceFile, "--trace");
  outputs.record = openOutput(options.recordFile, "--record");
  outputs.wav = openRecording(options);
  return outputs;
}

FrontEnd::FrontEnd(pc::Machine& machine, pc::Clock& clock, const Options& options,
                   const std::optional<std::vector<pc::KeyStroke>>& script, RunOutputs& outputs)
    : machine_(machine) {
  // Made before the branches, because both test it to decide whether to record the screen.
  if (outputs.record) cast_.emplace(outputs.record->stream(), "fk3-install", std::time(nullptr));
  if (script) {
    for (const pc::KeyStroke& key : *script) scriptedKeys_.push(key);
    if (outputs.wav) sound_ = outputs.wav.get();
    machine_.addObserver(signalGate_.emplace());
    if (cast_) machine_.addObserver(frames_.emplace(machine_, clock, *cast_));
  } else {
    terminal::TerminalOptions terminal = terminalOptions(options);
    if (cast_) {
      // The callback holds the clock by reference and reaches the cast through this, so both must
      // outlast its last call.
      terminal.recordOutput = [this, &clock](std::string_view bytes) {
        cast_->output(clock.now(), bytes);
      };
    }
    session_ = std::make_unique<terminal::TerminalSession>(machine_, std::move(terminal));
    keys_ = &session_->keys();
    sound_ = &session_->sound();
    // Wraps the session's own sink together with the WAV sink, so it must follow the line that
    // takes the session's sound.
    if (outputs.wav) sound_ = &recordedSession_.emplace(*sound_, *outputs.wav);
  }
  if (outputs.trace) {
    // Comes last so that the trace wraps whichever sink was chosen above; sound_ is replaced only
    // after the old one is handed over.
    trace_ = std::make_unique<Trace>(outputs.trace->stream(), clock, *sound_);
    machine_.addObserver(*trace_);
    sound_ = trace_.get();
  }
}

FrontEnd::~FrontEnd() {
  // Runs before the members are destroyed, so the machine lets go of each observer while it still
  // exists.
  if (trace_) machine_.removeObserver(*trace_);
  if (frames_) machine_.removeObserver(*frames_);
  if (signalGate_) machine_.removeObserver(*signalGate_);
}

void FrontEnd::finishRecords() {
  if (trace_) trace_->finish();
  if (frames_) frames_->finish();
}

}  // namespace host
