#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "host/terminal/key_decoder.h"
#include "host/terminal/tty.h"
#include "pc/key_source.h"

namespace host::terminal {

// What the keyboard reads and when: the bytes the terminal sends, and the
// time. The terminal and the steady clock in a session; a stand-in with
// time of its own in the tests.
class KeyBytes {
 public:
  using Clock = std::chrono::steady_clock;
  virtual ~KeyBytes() = default;

  // Whatever has arrived, without waiting.
  virtual std::string readAvailable() = 0;
  // Waits until bytes arrive, the time is up (none: no limit) or a watched
  // signal comes.
  virtual Tty::Wake waitReadable(std::optional<std::chrono::milliseconds> limit) = 0;
  // Readable with nothing to read: whether the terminal has hung up, rather
  // than another reader having taken the bytes.
  virtual bool hungUp() = 0;
  virtual Clock::time_point now() = 0;
};

// The keyboard of a person at the terminal. What the terminal has sent is
// decoded and handed to the BIOS a key per request, as the keyboard interrupt
// puts keys into the buffer while the program works. Before it waits it lets
// the screen be drawn; while it waits the process sleeps on the terminal, and
// a signal that asks the program to end ends the wait with Interrupted. A
// program that waits by polling sleeps as one that reads.
class TerminalKeys final : public pc::KeySource {
 public:
  // How long a poll that finds no key sleeps on the terminal: short enough
  // not to be noticed, long enough that a loop of polls costs no CPU to
  // speak of. A key that arrives meanwhile ends the sleep at once.
  static constexpr std::chrono::milliseconds kPollSleep{20};
  // Empty polls closer together than this are a loop.
  static constexpr std::chrono::milliseconds kPollLoopGap{5};
  // Looking at the terminal costs a system call, and a copy makes a request
  // per 4 KiB: between two keyboard requests the terminal is looked at no
  // more often than this. A key still arrives well before a person could
  // tell.
  static constexpr std::chrono::microseconds kLookInterval{1000};
  // A keyboard sends one key at a time, no faster than about 30 a second,
  // while a terminal hands over a paste as one burst. Keys of a burst enter
  // the buffer at the program's other requests no closer together than
  // this, so a program that reads each key within that time (the field
  // editor) gets them all, where a burst entering at every request would
  // fill the 15-key buffer within a few keys and lose the rest. The
  // program's own keyboard requests take a key at any time.
  static constexpr std::chrono::milliseconds kKeyGap{10};

  // `screenShown` says whether the person can see the screen now; while
  // not, keys are still read and decoded but kept back, in order.
  TerminalKeys(Tty& tty, KeyDecoder decoder, std::function<void()> refresh,
               std::function<bool()> screenShown);
  TerminalKeys(std::unique_ptr<KeyBytes> bytes, KeyDecoder decoder, std::function<void()> refresh,
               std::function<bool()> screenShown);

  std::optional<pc::KeyStroke> keyTypedMeanwhile(pc::TypingMoment moment) override;
  pc::KeyStroke waitForKey() override;
  std::optional<pc::KeyStroke> keyAfterEmptyPoll() override;
  std::optional<pc::KeyStroke> keyAfterIdlePoll() override;

  // When the process last woke from a sleep on the terminal: the program
  // works from then on, and the frame timer counts that time, not the wait.
  std::chrono::steady_clock::time_point wokeAt() const { return wokeAt_; }

 private:
  using Clock = std::chrono::steady_clock;

  // Throws Interrupted when a signal asked the program to end.
  void checkSignals() const;
  // Moves the decoder's sense of time up to now and keeps what it decided.
  void decode();
  // Takes what the terminal has sent so far, without waiting.
  void look();
  // Bytes the decoder holds (an Esc that may begin a sequence) were typed
  // before the program looks at the keyboard: waits out the decoder's delay
  // so that they are a key by then, in the buffer for a drain to take.
  void decideHeld();
  // Sleeps until input, a signal or the limit; takes what came.
  void sleep(std::optional<std::chrono::milliseconds> limit);
  // The oldest key decoded and not yet handed over, unless keys are held.
  std::optional<pc::KeyStroke> take();

  std::unique_ptr<KeyBytes> bytes_;
  KeyDecoder decoder_;
  std::function<void()> refresh_;
  std::function<bool()> screenShown_;
  std::deque<pc::KeyStroke> decoded_;
  bool held_ = false;  // the last take() had keys but the screen was not shown
  Clock::time_point accounted_;
  Clock::time_point lastLook_{};
  std::optional<Clock::time_point> lastEmptyPoll_;  // none: the last poll found a key
  Clock::time_point lastTaken_{};
  Clock::time_point wokeAt_{};
};

}  // namespace host::terminal
