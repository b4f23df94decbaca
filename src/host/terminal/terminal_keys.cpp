#include "host/terminal/terminal_keys.h"

#include <algorithm>
#include <csignal>

#include "host/terminal/interrupted.h"
#include "host/terminal/signals.h"

namespace host::terminal {

TerminalKeys::TerminalKeys(Tty& tty, const KeyDecoder::Sequences& sequences,
                           std::function<void()> refresh, std::function<bool()> screenShown)
    : tty_(tty),
      decoder_(sequences),
      refresh_(std::move(refresh)),
      screenShown_(std::move(screenShown)) {}

std::optional<pc::KeyStroke> TerminalKeys::take() {
  // With no bytes waiting there is no key, and no need to look at the window.
  held_ = decoder_.holding() && !screenShown_();
  if (held_ || !decoder_.holding()) return std::nullopt;
  return decoder_.next();
}

void TerminalKeys::checkSignals() const {
  if (const int signal = signals::takeTermination()) throw Interrupted{signal};
}

void TerminalKeys::account() {
  const Clock::time_point now = Clock::now();
  decoder_.wait(std::chrono::duration_cast<std::chrono::milliseconds>(now - accounted_));
  // Keep the part of a millisecond not yet counted.
  accounted_ = now - (now - accounted_) % std::chrono::milliseconds{1};
}

void TerminalKeys::sleep(std::optional<std::chrono::milliseconds> limit) {
  switch (tty_.waitReadable(limit)) {
    case Tty::Wake::Input: {
      const std::string bytes = tty_.readAvailable();
      if (bytes.empty()) throw Interrupted{SIGHUP};  // the terminal has gone
      account();
      decoder_.feed(bytes);
      return;
    }
    case Tty::Wake::HungUp:
      throw Interrupted{SIGHUP};
    case Tty::Wake::Timeout:
    case Tty::Wake::Signal:
      account();
      return;
  }
}

pc::KeyStroke TerminalKeys::waitForKey() {
  while (true) {
    checkSignals();
    account();
    if (const auto key = take()) return *key;
    refresh_();
    std::optional<std::chrono::milliseconds> limit;
    // Held keys wait for a resize, which ends the sleep as a signal.
    if (decoder_.holding() && !held_) limit = decoder_.timeLeft();
    sleep(limit);
  }
}

std::optional<pc::KeyStroke> TerminalKeys::keyAfterEmptyPoll() {
  checkSignals();
  account();
  if (const auto typed = take()) return typed;
  refresh_();
  // A single poll, such as the drain before a key wait, only looks: a key
  // typed while it slept would be drained away. A poll that follows the last
  // one closely is a loop waiting for a key, and sleeps.
  const bool looping = Clock::now() - lastEmptyPoll_ < kPollLoopGap;
  std::chrono::milliseconds limit = looping ? kPollSleep : std::chrono::milliseconds{0};
  if (decoder_.holding()) limit = std::min(std::max(limit, decoder_.timeLeft()), kPollSleep);
  sleep(limit);
  checkSignals();
  account();
  std::optional<pc::KeyStroke> key = take();
  lastEmptyPoll_ = key ? Clock::time_point{} : Clock::now();
  return key;
}

}  // namespace host::terminal
