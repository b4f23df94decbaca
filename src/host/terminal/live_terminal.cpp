#include "host/terminal/live_terminal.h"

#include <algorithm>
#include <utility>

#include "host/signals/interrupted.h"
#include "host/signals/signals.h"
#include "host/terminal/glyphs.h"
#include "host/terminal/last_screen.h"

namespace host::terminal {

void SessionObserver::requested(std::uint8_t, const pc::Registers&) {
  if (const int signal = signals::takeTermination()) throw signals::Interrupted{signal};
  // What is left to ask for attention is a request to stop.
  if (terminal_.frameDue() || signals::attentionNeeded()) terminal_.refresh();
}

LiveTerminal::LiveTerminal(pc::Machine& pc, TerminalOptions options)
    : machine(pc),
      caps(loadCapabilities(tty.fd())),
      view(caps.output, options.box),
      keys(
          tty, KeyDecoder(caps.keys, caps.escapeDelay, caps.highBytes), [this] { refreshToWait(); },
          [this] { return screenShown(); }),
      sound([this] { refresh(); },
            options.bell ? std::function<void()>([this] { tty.send(caps.bellSequence); })
                         : std::function<void()>(),
            std::move(options.soundSystemPlays)),
      observer(*this),
      firstWait_(std::move(options.firstWait)) {
  tty.copyTo(std::move(options.recordOutput));
  signals::watch();
  signals::watchStops();
  enter();
  machine.addObserver(observer);
}

LiveTerminal::~LiveTerminal() {
  machine.removeObserver(observer);
  if (!finished_) putBack(restoreBytes());
  signals::disarmCrashRestore();
}

std::string LiveTerminal::restoreBytes() const {
  return "\x1b[0m" + caps.output.leaveLineDrawing + caps.leaveScreen + caps.output.showCursor +
         caps.resetCursorShape + caps.keypadOff;
}

void LiveTerminal::putBack(std::string_view bytes) {
  // A terminal this run never set up (a background job asked to end while
  // it waited for the foreground) is left exactly as it was.
  if (!tty.raw()) return;
  tty.putBack(bytes, kPatienceToRestore);
  signals::disarmCrashRestore();
}

void LiveTerminal::enter() {
  if (!tty.enterRaw()) return;
  signals::armCrashRestore(tty.fd(), restoreBytes(), tty.savedModes());
  tty.send(caps.enterScreen + caps.keypadOn);
  view.invalidate();
}

void LiveTerminal::suspend() {
  putBack(restoreBytes());
  signals::stopNow();
  // Set up again here, not only on SIGCONT: in a process group that has no
  // shell left to continue it, the kernel drops the stop and no SIGCONT
  // comes.
  signals::takeContinued();
  enter();
}

bool LiveTerminal::screenShown() {
  const WindowSize size = tty.size();
  // A resize not drawn yet: the person has not seen what a key would answer.
  if (!view.showsScreenIn(size)) refresh();
  return view.showsScreenIn(size);
}

void LiveTerminal::refresh() {
  if (finished_) return;
  lastFrame_ = Clock::now();
  // Back from being stopped, by us or from outside: the shell may have
  // changed the modes, the screen and the window's size, so set all up and
  // draw again.
  const bool suspended = signals::takeStop();
  if (suspended) suspend();
  if (signals::takeContinued()) enter();
  if (signals::takeResize()) view.invalidate();
  // Nothing is drawn on a terminal this run has not set up, nor once the
  // run is asked to end: its last screen is painted once, by finish(), and
  // a frame written meanwhile by a background job (continued from outside,
  // its set-up given up for the ending) would stop it with SIGTTOU where
  // the terminal has tostop, with nobody left to continue it.
  if (!tty.raw() || signals::termination() != 0) return;
  const std::string frame = view.frame(pc::bios::TextScreen(machine.memory()).active(), tty.size());
  if (!frame.empty()) tty.send(frame);
}

void LiveTerminal::refreshToWait() {
  refresh();
  if (firstWait_) std::exchange(firstWait_, nullptr)();
}

void LiveTerminal::finish(std::string_view note) {
  if (finished_) return;
  finished_ = true;
  machine.removeObserver(observer);
  if (!tty.raw()) return;
  const pc::bios::ScreenSnapshot screen = pc::bios::TextScreen(machine.memory()).active();
  std::string out = "\x1b[0m" + caps.leaveScreen;
  // Without an alternate screen the program drew on the normal one.
  if (caps.leaveScreen.empty()) out += caps.output.clear;
  out += lastScreenLines(screen, caps.output, tty.size().columns);
  // The terminal is still raw: each line of the note ends as the terminal
  // needs it.
  for (std::size_t at = 0; at < note.size();) {
    const std::size_t end = std::min(note.find('\n', at), note.size());
    out += textFor(note.substr(at, end - at), caps.output) + "\r\n";
    at = end + 1;
  }
  out += caps.output.showCursor + caps.resetCursorShape + caps.keypadOff;
  putBack(out);
}

}  // namespace host::terminal
