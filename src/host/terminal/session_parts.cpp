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

std::string fitted(std::string text, int width) {
  if (width > 0 && static_cast<int>(text.size()) > width) text.resize(width);
  return text;
}

}  // namespace

void SessionObserver::requested(std::uint8_t, const pc::Registers&) {
  if (const int signal = signals::takeTermination()) throw Interrupted{signal};
  // What is left to ask for attention is a request to stop.
  if (parts_.frameDue() || signals::attentionNeeded()) parts_.refresh();
}

SessionParts::SessionParts(pc::Machine& pc, TerminalOptions options)
    : machine(pc),
      caps(loadCapabilities(tty.fd())),
      writer(caps.output),
      keys(tty, caps.keys, [this] { refresh(); }),
      sound([this] { refresh(); },
            options.sound.mode == SoundMode::Bell
                ? std::function<void()>([this] { tty.send(caps.bellSequence); })
                : std::function<void()>(),
            innerSink(options.sound)),
      observer(*this) {
  tty.copyTo(std::move(options.recordOutput));
  signals::watch();
  signals::watchStops();
  enter();
  machine.addObserver(observer);
}

SessionParts::~SessionParts() {
  machine.removeObserver(observer);
  if (!finished_) {
    tty.send(restoreBytes(), kPatienceToRestore);
    tty.restoreModes();
  }
  signals::disarmCrashRestore();
}

std::string SessionParts::restoreBytes() const {
  return "\x1b[0m" + caps.leaveScreen + caps.output.showCursor + caps.resetCursorShape +
         caps.keypadOff;
}

void SessionParts::enter() {
  signals::armCrashRestore(tty.fd(), restoreBytes(), tty.savedModes());
  tty.enterRaw();
  tty.send(caps.enterScreen + caps.keypadOn);
  writer.invalidate();
}

void SessionParts::suspend() {
  tty.send(restoreBytes(), kPatienceToRestore);
  tty.restoreModes();
  signals::disarmCrashRestore();
  signals::stopNow();
  // Set up again here, not only on SIGCONT: in a process group that has no
  // shell left to continue it, the kernel drops the stop and no SIGCONT
  // comes.
  signals::takeContinued();
  enter();
}

void SessionParts::showTooSmall(WindowSize size) {
  std::string out = "\x1b[0m" + caps.output.clear + caps.output.hideCursor;
  out += fitted("Please enlarge the window", size.columns) + "\r\n";
  out += fitted(
      "to 80 x 25 (now " + std::to_string(size.columns) + " x " + std::to_string(size.rows) + ").",
      size.columns);
  tty.send(out);
}

void SessionParts::refresh() {
  if (finished_) return;
  lastFrame_ = Clock::now();
  // Back from being stopped, by us or from outside: the shell may have
  // changed the modes, the screen and the window's size, so set all up and
  // draw again.
  const bool suspended = signals::takeStop();
  if (suspended) suspend();
  if (signals::takeContinued()) enter();
  const bool resized = signals::takeResize() || suspended;
  const WindowSize size = tty.size();
  const bool fits = (size.columns == 0 && size.rows == 0) ||
                    (size.columns >= ScreenImage::kColumns && size.rows >= ScreenImage::kRows);
  if (!fits) {
    if (!tooSmall_ || resized) showTooSmall(size);
    tooSmall_ = true;
    return;
  }
  if (tooSmall_ || resized) writer.invalidate();
  tooSmall_ = false;
  const std::string frame = writer.frame(captureScreen(machine.memory()));
  if (!frame.empty()) tty.send(frame);
}

void SessionParts::finish(std::string_view note) {
  if (finished_) return;
  finished_ = true;
  machine.removeObserver(observer);
  const ScreenImage image = captureScreen(machine.memory());
  std::string out = "\x1b[0m" + caps.leaveScreen;
  // Without an alternate screen the program drew on the normal one.
  if (caps.leaveScreen.empty()) out += caps.output.clear;
  out += lastScreenLines(image, caps.output);
  if (!note.empty()) out += std::string(note) + "\r\n";
  out += caps.output.showCursor + caps.resetCursorShape + caps.keypadOff;
  tty.send(out, kPatienceToRestore);
  tty.restoreModes();
  signals::disarmCrashRestore();
}

}  // namespace host::terminal
