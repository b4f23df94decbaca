#pragma once

#include <chrono>
#include <functional>

#include "host/terminal/key_decoder.h"
#include "host/terminal/tty.h"
#include "pc/key_source.h"

namespace host::terminal {

// The keyboard of a person at the terminal. Before it waits it lets the
// screen be drawn; while it waits the process sleeps on the terminal, and a
// signal that asks the program to end ends the wait with Interrupted.
class TerminalKeys final : public pc::KeySource {
 public:
  // How long a poll that finds no key sleeps on the terminal: short enough
  // not to be noticed, long enough that a loop of polls costs no CPU to
  // speak of. A key that arrives meanwhile ends the sleep at once.
  static constexpr std::chrono::milliseconds kPollSleep{20};
  // Empty polls closer together than this are a loop.
  static constexpr std::chrono::milliseconds kPollLoopGap{5};

  // `screenShown` says whether the person can see the screen now; while
  // not, typed keys are held, not delivered.
  TerminalKeys(Tty& tty, const KeyDecoder::Sequences& sequences, std::function<void()> refresh,
               std::function<bool()> screenShown);

  pc::KeyStroke waitForKey() override;
  std::optional<pc::KeyStroke> keyAfterEmptyPoll() override;

 private:
  using Clock = std::chrono::steady_clock;

  // Throws Interrupted when a signal asked the program to end.
  void checkSignals() const;
  // Moves the decoder's sense of time up to now.
  void account();
  // The next typed key, unless keys are held.
  std::optional<pc::KeyStroke> take();
  // Sleeps until input, a signal or the limit; takes what came.
  void sleep(std::optional<std::chrono::milliseconds> limit);

  Tty& tty_;
  KeyDecoder decoder_;
  std::function<void()> refresh_;
  std::function<bool()> screenShown_;
  bool held_ = false;  // the last take() found keys but the screen not shown
  Clock::time_point accounted_ = Clock::now();
  Clock::time_point lastEmptyPoll_{};
};

}  // namespace host::terminal
