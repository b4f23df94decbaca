#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/options.h"
#include "host/output_file.h"
#include "host/recording/cast_writer.h"
#include "host/recording/scripted_frames.h"
#include "host/report/report_file.h"
#include "host/signal_gate.h"
#include "host/sound/audio_sound_sink.h"
#include "host/sound/null_sound.h"
#include "host/sound/sound_tee.h"
#include "host/sound/wav_sound_sink.h"
#include "host/terminal/terminal_session.h"
#include "host/trace.h"
#include "pc/bios/scripted_keys.h"
#include "pc/key_source.h"
#include "pc/machine.h"
#include "pc/sound_sink.h"

namespace host::command_line {

// The files a run writes, opened before the program starts, so that a path
// that cannot be written is refused before the installer has touched a drive.
struct RunOutputs {
  std::unique_ptr<OutputFile> screen;
  std::unique_ptr<OutputFile> trace;
  std::unique_ptr<OutputFile> record;
  std::unique_ptr<report::ReportFile> report;
  // The WAV file is the run's own in both kinds of run, so that a recording
  // that could not be written is told at the end like any other output.
  std::unique_ptr<sound::WavSoundSink> wav;
  // The sound system, when asked for or, by default in a terminal, to be
  // tried once the first screen is shown.
  std::unique_ptr<sound::AudioSoundSink> audio;

  // Where the run's own sound goes, if anywhere: the WAV file or the sound
  // system.
  pc::SoundSink* ownSound() const;
};

// Opens them; the run has refused outputs that clash (output_clash.h) first.
RunOutputs openOutputs(const Options& options);

// The real world's side of one run on `machine`: where keys come from
// (a key script, or the user's terminal), where the speaker's sound goes
// (silence, the bell, the sound system, a WAV file) and what watches the run
// as it goes (the signal gate, the recording's frames, the trace).
class FrontEnd {
 public:
  // `box` is the display adapter's character box, on which the terminal
  // and the recording judge the cursor's shape.
  FrontEnd(pc::Machine& machine, pc::Clock& clock, const Options& options,
           const pc::bios::CharacterBox& box,
           const std::optional<std::vector<pc::bios::ScriptedKey>>& script, RunOutputs& outputs);
  FrontEnd(const FrontEnd&) = delete;
  FrontEnd& operator=(const FrontEnd&) = delete;
  ~FrontEnd();

  pc::KeySource& keys() { return *keys_; }
  pc::SoundSink& sound() { return *sound_; }
  // The terminal when a person runs the program; none when scripted.
  terminal::TerminalSession* session() { return session_.get(); }

  // The program has ended: the trace and the recording's frames are
  // written out. The terminal is left to the caller, who has the note.
  void finishRecords();

 private:
  pc::Machine& machine_;
  std::optional<recording::CastWriter> cast_;
  std::optional<recording::ScriptedFrames> frames_;
  pc::bios::ScriptedKeys scriptedKeys_;
  sound::NullSound silence_;
  std::optional<SignalGate> signalGate_;
  std::unique_ptr<terminal::TerminalSession> session_;
  std::optional<sound::SoundTee> recordedSession_;
  std::unique_ptr<Trace> trace_;
  pc::KeySource* keys_ = &scriptedKeys_;
  pc::SoundSink* sound_ = &silence_;
};

}  // namespace host::command_line
