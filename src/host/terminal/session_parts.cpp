#include "host/terminal/session_parts.h"

#include "host/terminal/interrupted.h"
#include "host/terminal/last_screen.h"
#include "host/terminal/screen_image.h"
#include "host/terminal/signals.h"
#include "host/terminal/wav_sound_sink.h"

namespace host::terminal {

namespace {

std::unique_ptr<pc::SoundSink> innerSink(const SoundOptions& options) {
  if (options.mode != SoundMode::Wav) return nullptr;
  return std::make_unique<WavSoundSink>(options.wavPath);
}

}  // namespace

void SessionObserver::requested(std::uint8_t, const pc::Registers&) {
  if (const int signal = signals::takeTermination()) throw Interrupted{signal};
  if (parts_.frameDue()) parts_.refresh();
}

SessionParts::SessionParts(pc::Machine& pc, TerminalOptions options)
    : machine(pc),
      caps(loadCapabilities(tty.fd())),
      view(caps.output),
      keys(
          tty, caps.keys, [this] { refresh(); }, [this] { return screenShown(); }),
      sound([this] { refresh(); },
            options.sound.mode == SoundMode::Bell
                ? std::function<void()>([this] { tty.send(caps.bellSequence); })
                : std::function<void()>(),
            innerSink(options.sound)),
      observer(*this) {
  signals::watch();
  enter();
  machine.addObserver(observer);
}

SessionParts::~SessionParts() {
  machine.removeObserver(observer);
  if (!finished_) {
    tty.send(restoreBytes());
    tty.restoreModes();
  }
  signals::disarmCrashRestore();
}

std::string SessionParts::restoreBytes() const {
  return "\x1b[0m" + caps.output.leaveLineDrawing + caps.leaveScreen + caps.output.showCursor +
         caps.resetCursorShape + caps.keypadOff;
}

void SessionParts::enter() {
  signals::armCrashRestore(tty.fd(), restoreBytes(), tty.savedModes());
  tty.enterRaw();
  tty.send(caps.enterScreen + caps.keypadOn);
  view.invalidate();
}

bool SessionParts::screenShown() {
  const WindowSize size = tty.size();
  // A resize not drawn yet: the person has not seen what a key would answer.
  if (!view.showsScreenIn(size)) refresh();
  return view.showsScreenIn(size);
}

void SessionParts::refresh() {
  if (finished_) return;
  lastFrame_ = Clock::now();
  // Back from being stopped: the shell may have changed the modes and the
  // screen, so set both up again.
  if (signals::takeContinued()) enter();
  if (signals::takeResize()) view.invalidate();
  const std::string frame = view.frame(captureScreen(machine.memory()), tty.size());
  if (!frame.empty()) tty.send(frame);
}

void SessionParts::finish() {
  if (finished_) return;
  finished_ = true;
  machine.removeObserver(observer);
  const ScreenImage image = captureScreen(machine.memory());
  std::string out = "\x1b[0m" + caps.leaveScreen;
  // Without an alternate screen the program drew on the normal one.
  if (caps.leaveScreen.empty()) out += caps.output.clear;
  out += lastScreenLines(image, caps.output, tty.size().columns);
  out += caps.output.showCursor + caps.resetCursorShape + caps.keypadOff;
  tty.send(out);
  tty.restoreModes();
  signals::disarmCrashRestore();
}

}  // namespace host::terminal
