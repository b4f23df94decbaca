#include "host/terminal/tty.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include "host/signals/signals.h"
#include "host/terminal/terminal_unavailable.h"

namespace host::terminal {
namespace {

// Makes a change of the terminal's settings, again each time a signal cuts
// it short, until it is made or fails for another reason; false when the
// signal that cut it short asks the run to end. A background job's change is
// cut short by the SIGTTOU that stops it, and once continued it would be
// stopped again at the next try.
template <typename Change>
bool changeUnlessEnding(Change change) {
  while (change() != 0 && errno == EINTR) {
    if (signals::termination() != 0) return false;
  }
  return true;
}

// While it lives, this thread may write to the terminal and set its modes
// from a background process group: the kernel then lets both through instead
// of stopping the process with SIGTTOU (a blocked SIGTTOU counts as an
// ignored one there).
class BackgroundOutputAllowed {
 public:
  BackgroundOutputAllowed() {
    sigset_t ttou;
    sigemptyset(&ttou);
    sigaddset(&ttou, SIGTTOU);
    ::pthread_sigmask(SIG_BLOCK, &ttou, &before_);
  }
  BackgroundOutputAllowed(const BackgroundOutputAllowed&) = delete;
  BackgroundOutputAllowed& operator=(const BackgroundOutputAllowed&) = delete;
  ~BackgroundOutputAllowed() { ::pthread_sigmask(SIG_SETMASK, &before_, nullptr); }

 private:
  sigset_t before_{};
};

}  // namespace

Tty::Tty() {
  // Non-blocking, so that a terminal that takes no output never holds the
  // program where a signal cannot reach it; send() waits in ppoll instead.
  fd_ = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  if (fd_ < 0) {
    throw TerminalUnavailable(std::string("no terminal to run on (/dev/tty: ") +
                              std::strerror(errno) + "); use --keys for a scripted run");
  }
  if (::tcgetattr(fd_, &saved_) != 0) {
    const int error = errno;
    ::close(fd_);
    throw TerminalUnavailable(std::string("no terminal to run on (/dev/tty: ") +
                              std::strerror(error) + "); use --keys for a scripted run");
  }
}

Tty::~Tty() {
  restoreModes();
  ::close(fd_);
}

bool Tty::enterRaw() {
  if (signals::termination() != 0) return false;
  termios modes = saved_;
  modes.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  modes.c_lflag &= ~(ECHO | ECHONL | ICANON | IEXTEN);
  modes.c_cflag &= ~(CSIZE | PARENB);
  modes.c_cflag |= CS8;
  modes.c_oflag &= ~OPOST;
  modes.c_cc[VMIN] = 1;
  modes.c_cc[VTIME] = 0;
  // Never a change that waits for the output to drain (TCSADRAIN,
  // TCSAFLUSH): with output stopped it would wait for good. Keys typed
  // before the program started are thrown away, as TCSAFLUSH would; keys
  // typed while it was stopped were typed for it, and are kept.
  if (!enteredBefore_ && !changeUnlessEnding([this] { return ::tcflush(fd_, TCIFLUSH); })) {
    return false;
  }
  if (!changeUnlessEnding([this, &modes] { return ::tcsetattr(fd_, TCSANOW, &modes); })) {
    return false;
  }
  enteredBefore_ = true;
  raw_ = true;
  return true;
}

void Tty::restoreModes() {
  if (!raw_) return;
  const BackgroundOutputAllowed anywhere;
  // The bytes written before are already past the line discipline, so
  // setting the modes at once changes nothing about how they show.
  while (::tcsetattr(fd_, TCSANOW, &saved_) != 0 && errno == EINTR) {
  }
  raw_ = false;
}

void Tty::putBack(std::string_view bytes, std::chrono::milliseconds patience) {
  const BackgroundOutputAllowed anywhere;
  send(bytes, patience);
  restoreModes();
}

bool Tty::send(std::string_view bytes, std::optional<std::chrono::milliseconds> stall) {
  if (tap_) tap_(bytes);
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
      continue;
    }
    if (written < 0 && errno == EINTR) continue;
    if (written < 0 && errno != EAGAIN) return false;  // the terminal has gone
    if (signals::attentionNeeded()) return false;
    const Wake wake = wait(POLLOUT, stall);
    if (wake == Wake::Timeout || wake == Wake::HungUp) return false;
  }
  return true;
}

Tty::Wake Tty::waitReadable(std::optional<std::chrono::milliseconds> limit) {
  return wait(POLLIN, limit);
}

Tty::Wake Tty::wait(short events, std::optional<std::chrono::milliseconds> limit) {
  const sigset_t watched = signals::watchedSet();
  sigset_t outside;
  ::sigprocmask(SIG_BLOCK, &watched, &outside);
  if (signals::attentionNeeded()) {
    ::sigprocmask(SIG_SETMASK, &outside, nullptr);
    return Wake::Signal;
  }
  pollfd in{fd_, events, 0};
  timespec timeout{};
  if (limit) {
    timeout.tv_sec = limit->count() / 1000;
    timeout.tv_nsec = (limit->count() % 1000) * 1000000;
  }
  const int ready = ::ppoll(&in, 1, limit ? &timeout : nullptr, &outside);
  const int error = errno;
  ::sigprocmask(SIG_SETMASK, &outside, nullptr);
  if (ready > 0) return (in.revents & events) != 0 ? Wake::Input : Wake::HungUp;
  if (ready < 0 && error == EINTR) return Wake::Signal;
  return Wake::Timeout;
}

std::string Tty::readAvailable() {
  std::string bytes;
  char buffer[256];
  while (true) {
    pollfd in{fd_, POLLIN, 0};
    if (::poll(&in, 1, 0) <= 0 || (in.revents & POLLIN) == 0) break;
    const ssize_t got = ::read(fd_, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    bytes.append(buffer, static_cast<std::size_t>(got));
    if (static_cast<std::size_t>(got) < sizeof buffer) break;
  }
  return bytes;
}

WindowSize Tty::size() const {
  winsize size{};
  if (::ioctl(fd_, TIOCGWINSZ, &size) != 0) return {};
  return WindowSize{size.ws_col, size.ws_row};
}

}  // namespace host::terminal
