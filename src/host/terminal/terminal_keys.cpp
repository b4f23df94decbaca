#include "host/terminal/terminal_keys.h"

#include <poll.h>

#include <algorithm>
#include <csignal>

#include "host/signals/interrupted.h"
#include "host/signals/signals.h"

namespace host::terminal {
namespace {

class TtyBytes final : public KeyBytes {
 public:
  explicit TtyBytes(Tty& tty) : tty_(tty) {}
  std::string readAvailable() override { return tty_.readAvailable(); }
  Tty::Wake waitReadable(std::optional<std::chrono::milliseconds> limit) override {
    return tty_.waitReadable(limit);
  }
  // Readable with nothing to read is also what another reader of the
  // terminal leaves behind, but only a terminal that has hung up, or whose
  // other side has closed, reports POLLHUP.
  bool hungUp() override {
    pollfd terminal{tty_.fd(), POLLIN, 0};
    if (::poll(&terminal, 1, 0) < 0) return false;
    return (terminal.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
  }
  Clock::time_point now() override { return Clock::now(); }

 private:
  Tty& tty_;
};

}  // namespace

TerminalKeys::TerminalKeys(Tty& tty, KeyDecoder decoder, std::function<void()> refresh,
                           std::function<bool()> screenShown)
    : TerminalKeys(std::make_unique<TtyBytes>(tty), std::move(decoder), std::move(refresh),
                   std::move(screenShown)) {}

TerminalKeys::TerminalKeys(std::unique_ptr<KeyBytes> bytes, KeyDecoder decoder,
                           std::function<void()> refresh, std::function<bool()> screenShown)
    : bytes_(std::move(bytes)),
      decoder_(std::move(decoder)),
      refresh_(std::move(refresh)),
      screenShown_(std::move(screenShown)),
      accounted_(bytes_->now()) {}

void TerminalKeys::checkSignals() const {
  if (const int signal = signals::takeTermination()) throw signals::Interrupted{signal};
}

void TerminalKeys::decode() {
  const Clock::time_point now = bytes_->now();
  decoder_.wait(std::chrono::duration_cast<std::chrono::milliseconds>(now - accounted_));
  // Keep the part of a millisecond not yet counted.
  accounted_ = now - (now - accounted_) % std::chrono::milliseconds{1};
  while (const auto key = decoder_.next()) decoded_.push_back(*key);
}

void TerminalKeys::look() {
  lastLook_ = bytes_->now();
  const std::string bytes = bytes_->readAvailable();
  decode();
  if (!bytes.empty()) {
    decoder_.feed(bytes);
    decode();
  }
}

void TerminalKeys::sleep(std::optional<std::chrono::milliseconds> limit) {
  struct Awake {
    KeyBytes& bytes;
    Clock::time_point& at;
    ~Awake() { at = bytes.now(); }
  } awake{*bytes_, wokeAt_};
  switch (bytes_->waitReadable(limit)) {
    case Tty::Wake::Input: {
      const std::string bytes = bytes_->readAvailable();
      if (bytes.empty()) {
        if (bytes_->hungUp()) throw signals::Interrupted{SIGHUP};
        // Another reader of the terminal (a pager, a program of the same
        // pipeline) took the bytes first: they were never this program's.
        decode();
        return;
      }
      decode();
      decoder_.feed(bytes);
      decode();
      return;
    }
    case Tty::Wake::HungUp:
      throw signals::Interrupted{SIGHUP};
    case Tty::Wake::Timeout:
    case Tty::Wake::Signal:
      decode();
      return;
  }
}

std::optional<pc::KeyStroke> TerminalKeys::take() {
  // With no key waiting there is no need to look at the window.
  if (decoded_.empty()) return std::nullopt;
  held_ = !screenShown_();
  if (held_) return std::nullopt;
  const pc::KeyStroke key = decoded_.front();
  decoded_.pop_front();
  lastTaken_ = bytes_->now();
  return key;
}

void TerminalKeys::decideHeld() {
  while (decoded_.empty() && decoder_.holding()) {
    checkSignals();
    sleep(decoder_.timeLeft());
  }
}

std::optional<pc::KeyStroke> TerminalKeys::keyTypedMeanwhile(pc::TypingMoment moment) {
  const bool keyboardRequest = moment == pc::TypingMoment::KeyboardRequest;
  const Clock::time_point now = bytes_->now();
  if (keyboardRequest || now - lastLook_ >= kLookInterval) look();
  // A lone Esc typed just before a prompt drains the buffer is still held
  // by the decoder: without the wait it would be decided only after the
  // drain, and answer the prompt it was typed before.
  if (keyboardRequest) decideHeld();
  if (!keyboardRequest && now - lastTaken_ < kKeyGap) return std::nullopt;
  return take();
}

pc::KeyStroke TerminalKeys::waitForKey() {
  while (true) {
    checkSignals();
    decode();
    if (const auto key = take()) return *key;
    // Drawing may end a hold, once the person can see the screen again.
    refresh_();
    if (const auto key = take()) return *key;
    std::optional<std::chrono::milliseconds> limit;
    // Held keys wait for a resize, which ends the sleep as a signal.
    if (decoder_.holding() && !held_) limit = decoder_.timeLeft();
    sleep(limit);
  }
}

// The keyboard request that made this poll has just looked at the terminal,
// so a single poll, such as the drain before a key wait, has nothing more to
// see: a key typed from now on answers what comes next. Nor does it draw, as
// the request after it follows at once: the wait or the frame timer after it
// draws. A poll that follows the last one closely is a loop that waits for a
// key while it works between polls (a timeout that reads the clock, say):
// it is drawn, and sleeps a little on the terminal.
std::optional<pc::KeyStroke> TerminalKeys::keyAfterEmptyPoll() {
  checkSignals();
  const bool looping = lastEmptyPoll_ && bytes_->now() - *lastEmptyPoll_ < kPollLoopGap;
  if (!looping) {
    lastEmptyPoll_ = bytes_->now();
    return std::nullopt;
  }
  refresh_();
  std::chrono::milliseconds limit = kPollSleep;
  if (decoder_.holding()) limit = std::min(decoder_.timeLeft(), kPollSleep);
  sleep(limit);
  checkSignals();
  std::optional<pc::KeyStroke> key = take();
  lastEmptyPoll_ = key ? std::nullopt : std::optional(bytes_->now());
  return key;
}

// A loop of nothing but polls waits for a key as surely as a read does, and
// nothing it does depends on when the key comes, so it sleeps until one
// comes, as a read does: no wake-up while the person reads the prompt.
std::optional<pc::KeyStroke> TerminalKeys::keyAfterIdlePoll() {
  return waitForKey();
}

}  // namespace host::terminal
