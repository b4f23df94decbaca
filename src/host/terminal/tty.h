#pragma once

#include <termios.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace host::terminal {

struct WindowSize {
  int columns = 0;
  int rows = 0;
};

// The controlling terminal, opened on /dev/tty so that standard output and
// error may go elsewhere. Owns the descriptor and the modes it found.
class Tty {
 public:
  enum class Wake { Input, Timeout, Signal, HungUp };

  // Throws TerminalUnavailable when there is no terminal to open.
  Tty();
  Tty(const Tty&) = delete;
  Tty& operator=(const Tty&) = delete;
  ~Tty();

  int fd() const { return fd_; }
  const termios& savedModes() const { return saved_; }

  // Raw input (every key a byte, no echo), output passed through
  // unchanged. The keys that the user's modes make signals (Ctrl+C, Ctrl+\,
  // Ctrl+Z) stay signals, as in every other program on the terminal. The
  // first time, keys typed before are thrown away; back from a stop, they
  // are kept. A background job is stopped here (SIGTTOU) until it is
  // brought to the foreground, as any program that sets up its terminal
  // is. Returns false, with nothing changed, when a signal has asked the run
  // to end: the run then ends without having touched the terminal, instead
  // of being stopped again for good.
  bool enterRaw();
  // Whether the modes are the raw ones: the terminal is the run's to draw on
  // and to read.
  bool raw() const { return raw_; }
  // The modes found at the start. Safe to call again.
  void restoreModes();
  // Puts the terminal back: the bytes (waiting for a terminal that takes
  // nothing no longer than `patience`), then the modes found at the start.
  // Never stopped by job control: a run that has lost the terminal's
  // foreground (stopped from outside, then continued in the background)
  // still leaves the terminal as it found it and ends, where the SIGTTOU
  // that a background job's change of the modes raises would stop it again
  // with nobody left to continue it.
  void putBack(std::string_view bytes, std::chrono::milliseconds patience);

  // Sends the bytes; a frame goes out in one write() unless the terminal
  // takes it only in parts. While the terminal takes nothing (output
  // stopped, nobody reading) it waits, but gives up and drops the rest as
  // soon as a signal asks for attention, or once the terminal has taken
  // nothing for `stall`. Returns whether everything went out.
  bool send(std::string_view bytes, std::optional<std::chrono::milliseconds> stall = std::nullopt);

  // Every byte sent from now on is also handed to `tap` (a recording).
  void copyTo(std::function<void(std::string_view)> tap) { tap_ = std::move(tap); }

  // Waits until input is there, the time is up (nothing: no limit) or one of
  // the watched signals arrives. The signals are blocked outside the wait
  // itself, so none slips in between a look at the flags and the sleep.
  Wake waitReadable(std::optional<std::chrono::milliseconds> limit);
  // Whatever input is there now, without waiting.
  std::string readAvailable();

  WindowSize size() const;

 private:
  Wake wait(short events, std::optional<std::chrono::milliseconds> limit);

  int fd_ = -1;
  std::function<void(std::string_view)> tap_;
  termios saved_{};
  bool raw_ = false;
  bool enteredBefore_ = false;  // raw once already: what is typed now is typeahead
};

}  // namespace host::terminal
