#pragma once

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>

#include "host/terminal/capabilities.h"
#include "host/terminal/terminal_keys.h"
#include "host/terminal/terminal_session.h"
#include "host/terminal/terminal_sound.h"
#include "host/terminal/tty.h"
#include "host/terminal/window_view.h"
#include "pc/machine.h"

namespace host::terminal {

// Sees every BIOS and DOS request: ends the program on a signal, stops it on
// SIGTSTP, and draws the screen when 50 ms of work have passed without a
// wait that drew it.
class SessionObserver final : public pc::InterruptObserver {
 public:
  explicit SessionObserver(LiveTerminal& terminal) : terminal_(terminal) {}
  void requested(std::uint8_t number, const pc::Registers& in) override;
  void answered(std::uint8_t, const pc::Registers&, const pc::Registers&) override {}
  bool watchesAnswers() const override { return false; }

 private:
  LiveTerminal& terminal_;
};

// The terminal while a session has it, and everything the session holds, in
// the order it is set up and torn down: the terminal, what it can do, the
// view, the keys and the speaker.
class LiveTerminal {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::milliseconds kLongestWithoutFrame{50};
  // How long the bytes that put the terminal back may wait for a terminal
  // that takes nothing (output stopped, nobody reading) before they are
  // dropped: the run must end, or stop, all the same.
  static constexpr std::chrono::milliseconds kPatienceToRestore{1000};

  LiveTerminal(pc::Machine& machine, TerminalOptions options);
  ~LiveTerminal();

  void refresh();
  // The program is about to wait for a key: the screen is drawn, and the
  // first time the options' firstWait runs.
  void refreshToWait();
  // `note` is shown below the last screen, a line for each line of it;
  // nothing when empty.
  void finish(std::string_view note = {});
  // Whether the window shows the screen now, drawn for its present size.
  bool screenShown();
  // 50 ms of work since the last frame; time spent waiting for a key is not
  // work, so a key that ends a long wait is drawn by the next wait, in one
  // frame, not by the first request after it.
  bool frameDue() const {
    return Clock::now() - std::max(lastFrame_, keys.wokeAt()) >= kLongestWithoutFrame;
  }

  pc::Machine& machine;
  Tty tty;
  Capabilities caps;
  WindowView view;
  TerminalKeys keys;
  TerminalSound sound;
  SessionObserver observer;

 private:
  void enter();
  // SIGTSTP: the terminal as the user had it, the process stopped, and once
  // it runs again the terminal set up and the screen drawn anew.
  void suspend();
  std::string restoreBytes() const;
  // Sends the bytes and puts the modes back, when this run set the terminal
  // up; see Tty::putBack.
  void putBack(std::string_view bytes);

  bool finished_ = false;
  Clock::time_point lastFrame_ = Clock::now();
  std::function<void()> firstWait_;
};

}  // namespace host::terminal
