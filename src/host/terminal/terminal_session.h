#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "host/signals/interrupted.h"
#include "host/terminal/terminal_unavailable.h"
#include "pc/bios/text_screen.h"
#include "pc/key_source.h"
#include "pc/machine.h"
#include "pc/sound_sink.h"

namespace host::terminal {

struct TerminalOptions {
  // The terminal bell rings once at the start of each tune; otherwise the
  // speaker is silent here (the run may play or record it elsewhere).
  bool bell = true;
  // Where given, asked at the start of each tune: the bell rings only for
  // a tune it says the sound system does not play.
  std::function<bool()> soundSystemPlays;
  // Called once, when the program first waits for a key, its screen drawn:
  // work that must not hold up the first screen (the sound system's
  // opening) starts there.
  std::function<void()> firstWait;
  // The adapter's character box, on which the cursor's shape is judged.
  pc::bios::CharacterBox box;
  // Given every byte sent to the terminal, as it is sent (a recording).
  std::function<void(std::string_view)> recordOutput;
};

class LiveTerminal;

// The emulated PC's screen, keyboard and speaker in the user's terminal.
//
// The terminal is opened on /dev/tty, so standard output and error may be
// redirected. While the session lives the terminal is in raw mode on its
// alternate screen, and the active page of video memory (with the hardware
// cursor from the BIOS data area) is drawn whenever the program waits: a key
// read, a poll that finds nothing, a tone, and at least every 50 ms of other
// work. The session watches every signal that would end the process: the
// handler only records the signal, and the next BIOS or DOS request, or the
// key wait in progress, throws Interrupted{signal} (once). SIGTSTP (Ctrl+Z)
// puts the terminal back and stops; SIGCONT sets it up again and redraws.
// No write to the terminal holds up a signal: one that the terminal does
// not take is given up when a signal asks for attention.
class TerminalSession {
 public:
  // Throws TerminalUnavailable when there is no usable terminal.
  TerminalSession(pc::Machine& machine, TerminalOptions options);
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;
  // Restores the terminal if finish() has not run.
  ~TerminalSession();

  pc::KeySource& keys();
  pc::SoundSink& sound();

  // Draws what changed since the last frame; sends nothing when nothing did.
  void refresh();

  // Whether the terminal shows UTF-8 (its locale has it). Where it does not,
  // the note's own words and DOS names are shown with ASCII stand-ins, so a
  // host name in it must come already in ASCII, escaped, to name its file.
  bool showsUtf8() const;

  // The program has ended: leaves the alternate screen, paints the last
  // screen on the normal one so it stays above the shell's prompt, then the
  // note (its lines, none when empty), and puts back the user's modes,
  // colours and cursor shape. Safe to call twice.
  void finish(std::string_view note = {});

 private:
  std::unique_ptr<LiveTerminal> live_;
};

}  // namespace host::terminal
