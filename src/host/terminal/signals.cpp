/*
 * Signal handlers leave their news in atomic flags, and ordinary code collects it later through
 * the take functions, which clear or mark what they hand out. Crashes take another path: the
 * handler itself writes the bytes stored by armCrashRestore(), then lets the signal kill the
 * process. Nothing is recorded or restored until watch() has installed the handlers.
 */
#include "host/terminal/signals.h"

#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>

namespace host::terminal::signals {

namespace {

std::atomic<int> ending{0};
std::atomic<bool> endingTaken{false};
std::atomic<bool> resized{false};
std::atomic<bool> continued{false};

// The crash path's state is written before it is armed and only read by the
// handler, which does nothing but write() and tcsetattr().
struct CrashRestore {
  std::atomic<bool> armed{false};
  int fd = -1;
  std::array<char, 256> bytes{};
  std::size_t length = 0;
  termios modes{};
};
CrashRestore crash;

constexpr std::array kEnding = {SIGTERM, SIGHUP, SIGINT};
constexpr std::array kCrashes = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

void recordEnding(int signal) {
  int none = 0;
  // Succeeds only while ending is 0, so with SIGINT followed by SIGTERM, SIGINT stays recorded.
  ending.compare_exchange_strong(none, signal);
}

void recordResize(int) {
  resized = true;
}
void recordContinue(int) {
  continued = true;
  // The window may have changed size while the process was stopped.
  resized = true;
}

void onCrash(int signal) {
  // The exchange lets one crash at most use the stored state; a further crash inside the handler
  // skips straight to the default action.
  if (crash.armed.exchange(false)) {
    [[maybe_unused]] const ssize_t written = ::write(crash.fd, crash.bytes.data(), crash.length);
    ::tcsetattr(crash.fd, TCSANOW, &crash.modes);
  }
  ::signal(signal, SIG_DFL);
  ::raise(signal);
}

void install(int signal, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a wait on the terminal must wake up to look at the flags.
  action.sa_flags = 0;
  ::sigaction(signal, &action, nullptr);
}

}  // namespace

void watch() {
  for (int signal : kEnding) install(signal, recordEnding);
  install(SIGWINCH, recordResize);
  install(SIGCONT, recordContinue);
  for (int signal : kCrashes) install(signal, onCrash);
}

int termination() {
  return ending.load();
}

int takeTermination() {
  const int signal = ending.load();
  // Zero is tested first, so asking early does not use up the one delivery.
  if (signal == 0 || endingTaken.exchange(true)) return 0;
  return signal;
}

bool takeResize() {
  return resized.exchange(false);
}
bool takeContinued() {
  return continued.exchange(false);
}

sigset_t watchedSet() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal : kEnding) sigaddset(&set, signal);
  sigaddset(&set, SIGWINCH);
  sigaddset(&set, SIGCONT);
  return set;
}

void armCrashRestore(int fd, std::string_view bytes, const termios& modes) {
  // Disarmed while the fields change, so a crash midway cannot write a half-copied state.
  crash.armed = false;
  crash.fd = fd;
  crash.length = std::min(bytes.size(), crash.bytes.size() - 1);
  std::memcpy(crash.bytes.data(), bytes.data(), crash.length);
  crash.modes = modes;
  crash.armed = true;
}

void disarmCrashRestore() {
  crash.armed = false;
}

}  // namespace host::terminal::signals
