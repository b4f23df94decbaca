#include "host/terminal/tty.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "host/terminal/signals.h"
#include "host/terminal/terminal_unavailable.h"

namespace host::terminal {

Tty::Tty() {
  fd_ = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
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

void Tty::enterRaw() {
  termios modes = saved_;
  modes.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  modes.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  modes.c_cflag &= ~(CSIZE | PARENB);
  modes.c_cflag |= CS8;
  modes.c_oflag &= ~OPOST;
  modes.c_cc[VMIN] = 1;
  modes.c_cc[VTIME] = 0;
  while (::tcsetattr(fd_, TCSAFLUSH, &modes) != 0 && errno == EINTR) {
  }
  raw_ = true;
}

void Tty::restoreModes() {
  if (!raw_) return;
  while (::tcsetattr(fd_, TCSADRAIN, &saved_) != 0 && errno == EINTR) {
  }
  raw_ = false;
}

void Tty::send(std::string_view bytes) {
  if (tap_) tap_(bytes);
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN) {
        pollfd out{fd_, POLLOUT, 0};
        ::poll(&out, 1, 100);
        continue;
      }
      return;  // the terminal has gone; nothing left to show anything on
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

Tty::Wake Tty::waitReadable(std::optional<std::chrono::milliseconds> limit) {
  const sigset_t watched = signals::watchedSet();
  sigset_t outside;
  ::sigprocmask(SIG_BLOCK, &watched, &outside);
  if (signals::termination() != 0) {
    ::sigprocmask(SIG_SETMASK, &outside, nullptr);
    return Wake::Signal;
  }
  pollfd in{fd_, POLLIN, 0};
  timespec timeout{};
  if (limit) {
    timeout.tv_sec = limit->count() / 1000;
    timeout.tv_nsec = (limit->count() % 1000) * 1000000;
  }
  const int ready = ::ppoll(&in, 1, limit ? &timeout : nullptr, &outside);
  const int error = errno;
  ::sigprocmask(SIG_SETMASK, &outside, nullptr);
  if (ready > 0) return (in.revents & POLLIN) != 0 ? Wake::Input : Wake::HungUp;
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
