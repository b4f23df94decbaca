#include "host/signals/signals.h"

#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>

namespace host::signals {

namespace {

std::atomic<int> ending{0};
std::atomic<bool> endingTaken{false};
std::atomic<bool> resized{false};
std::atomic<bool> continued{false};
std::atomic<bool> stopRequested{false};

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

// Every signal whose default action ends the process and that may come from
// outside at any moment. The real-time signals are added to these.
constexpr std::array kEnding = {SIGTERM, SIGHUP,  SIGINT,    SIGQUIT, SIGUSR1, SIGUSR2,   SIGALRM,
                                SIGPIPE, SIGXCPU, SIGVTALRM, SIGPROF, SIGIO,   SIGSTKFLT, SIGPWR};
// The faults: the instruction that raised one cannot simply go on, so these
// put the terminal back and let the process die of them.
constexpr std::array kCrashes = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS};

template <typename Visit>
void forEachEnding(Visit visit) {
  for (int signal : kEnding) visit(signal);
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) visit(signal);
}

void recordEnding(int signal) {
  int none = 0;
  ending.compare_exchange_strong(none, signal);
}

void recordResize(int) {
  resized = true;
}
void recordContinue(int) {
  continued = true;
  resized = true;
}
void recordStop(int) {
  stopRequested = true;
}

void onCrash(int signal) {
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

// A signal that was ignored when the process started stays ignored: that is
// what nohup and a shell's background jobs ask for.
void installUnlessIgnored(int signal, void (*handler)(int)) {
  struct sigaction found {};
  if (::sigaction(signal, nullptr, &found) == 0 && found.sa_handler == SIG_IGN &&
      (found.sa_flags & SA_SIGINFO) == 0) {
    return;
  }
  install(signal, handler);
}

}  // namespace

void watch() {
  // The dispositions are the whole process's and set once: the run watches
  // from its start, and the front end that asks again later (the signal
  // gate, the terminal) finds them in place instead of making the hundred
  // system calls again.
  static std::atomic<bool> watching{false};
  if (watching.exchange(true)) return;
  forEachEnding([](int signal) { installUnlessIgnored(signal, recordEnding); });
  install(SIGXFSZ, SIG_IGN);
  install(SIGWINCH, recordResize);
  install(SIGCONT, recordContinue);
  for (int signal : kCrashes) install(signal, onCrash);
}

void watchStops() {
  installUnlessIgnored(SIGTSTP, recordStop);
}

int termination() {
  return ending.load();
}

int takeTermination() {
  const int signal = ending.load();
  if (signal == 0 || endingTaken.exchange(true)) return 0;
  return signal;
}

bool takeResize() {
  return resized.exchange(false);
}
bool takeContinued() {
  return continued.exchange(false);
}
bool takeStop() {
  return stopRequested.exchange(false);
}

bool attentionNeeded() {
  return (ending.load() != 0 && !endingTaken.load()) || stopRequested.load();
}

void stopNow() {
  // The default action, with SIGTSTP let through for the moment it takes;
  // SIGCONT then runs its handler, which asks for the terminal to be set up
  // again.
  install(SIGTSTP, SIG_DFL);
  sigset_t tstp;
  sigemptyset(&tstp);
  sigaddset(&tstp, SIGTSTP);
  sigset_t before;
  ::sigprocmask(SIG_UNBLOCK, &tstp, &before);
  ::raise(SIGTSTP);
  ::sigprocmask(SIG_SETMASK, &before, nullptr);
  install(SIGTSTP, recordStop);
}

sigset_t watchedSet() {
  sigset_t set;
  sigemptyset(&set);
  forEachEnding([&set](int signal) { sigaddset(&set, signal); });
  sigaddset(&set, SIGWINCH);
  sigaddset(&set, SIGCONT);
  sigaddset(&set, SIGTSTP);
  return set;
}

void armCrashRestore(int fd, std::string_view bytes, const termios& modes) {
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

}  // namespace host::signals
