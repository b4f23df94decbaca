/*
 * Starts a program on a pseudo-terminal, exchanges bytes with it through the master side, and
 * reads its processor use from /proc. Every read goes through readOnce, which adds to output_, so
 * the whole output stays available whichever method drained it. wait() reaps the child and records
 * that in reaped_, which tells the destructor whether there is still a process to end.
 */
#include "support/pty_child.h"

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

namespace bench {

using namespace std::chrono;

PtyChild::PtyChild(const std::vector<std::string>& argv, unsigned short rows,
                   unsigned short columns) {
  std::vector<char*> args;
  // The pointers refer to the caller's strings, which outlive the exec; execvp needs the null
  // entry at the end.
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  winsize size{};
  size.ws_row = rows;
  size.ws_col = columns;
  // Taken before the fork, so the cost of the fork itself is part of the time measured from
  // started().
  started_ = Clock::now();
  pid_ = ::forkpty(&master_, nullptr, nullptr, &size);
  if (pid_ < 0) throw std::runtime_error("forkpty failed");
  // In the child, a successful exec does not return. If it fails, _exit ends the copy without
  // running the parent's exit handlers or flushing its stdio buffers, and wait() reports 127.
  if (pid_ == 0) {
    // A terminal every system describes the same way, so the figures do not
    // depend on the caller's.
    ::setenv("TERM", "xterm-256color", 1);
    ::execvp(args[0], args.data());
    ::_exit(127);
  }
}

PtyChild::~PtyChild() {
  // A child already reaped must not be signalled, since its pid may belong to another process by
  // now.
  if (!reaped_ && pid_ > 0) {
    ::kill(pid_, SIGTERM);
    // SIGTERM gets two seconds to work before SIGKILL. The wait after that reaps the child so that
    // no zombie remains.
    if (wait(milliseconds(2000)) < 0) {
      ::kill(pid_, SIGKILL);
      wait(milliseconds(2000));
    }
  }
  if (master_ >= 0) ::close(master_);
}

bool PtyChild::readOnce(milliseconds timeout, std::string& got) {
  pollfd in{master_, POLLIN, 0};
  const int ready = ::poll(&in, 1, static_cast<int>(timeout.count()));
  // An interrupted poll is neither a timeout nor the end of output, so the caller is told to go on
  // although nothing was added.
  if (ready < 0 && errno == EINTR) return true;
  if (ready <= 0) return false;
  char buffer[65536];
  const ssize_t n = ::read(master_, buffer, sizeof buffer);
  // EIO on the master means the child closed its last slave descriptor.
  if (n <= 0) return false;
  got.append(buffer, static_cast<std::size_t>(n));
  output_.append(buffer, static_cast<std::size_t>(n));
  return true;
}

// The quiet period starts anew after each chunk, while `limit` bounds the whole call.
std::string PtyChild::readUntilQuiet(milliseconds quiet, milliseconds limit) {
  std::string got;
  const auto end = Clock::now() + limit;
  while (Clock::now() < end) {
    const auto left = duration_cast<milliseconds>(end - Clock::now());
    if (!readOnce(std::min(quiet, left), got)) break;
  }
  return got;
}

bool PtyChild::readUntil(const std::function<bool(const std::string&)>& done, milliseconds limit) {
  const auto end = Clock::now() + limit;
  std::string got;
  while (!done(output_)) {
    const auto now = Clock::now();
    if (now >= end) return false;
    // The cast drops fractions of a millisecond; without the extra one, the last 0.4 ms would
    // become a poll of 0 and the loop would spin.
    const auto left = duration_cast<milliseconds>(end - now) + milliseconds(1);
    pollfd in{master_, POLLIN, 0};
    if (::poll(&in, 1, static_cast<int>(left.count())) <= 0) continue;
    // At the end of output the test gets one last look at what has been read.
    if (!readOnce(milliseconds(0), got)) return done(output_);
  }
  return true;
}

void PtyChild::type(const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(master_, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw std::runtime_error("cannot type into the terminal");
    // A write may take only part of the bytes, so the loop carries on from the first one not yet
    // written.
    done += static_cast<std::size_t>(n);
  }
}

void PtyChild::resize(unsigned short rows, unsigned short columns) {
  winsize size{};
  size.ws_row = rows;
  size.ws_col = columns;
  if (::ioctl(master_, TIOCSWINSZ, &size) != 0)
    throw std::runtime_error("cannot resize the terminal");
}

// Sums over the threads alive at the moment of the call; the slices of a thread that has ended are
// no longer included. The child must not have been reaped, or its task directory is gone and the
// iterator throws.
long long PtyChild::wakeUps() const {
  // The third figure of a thread's schedstat counts the times it ran.
  long long total = 0;
  const std::filesystem::path tasks = "/proc/" + std::to_string(pid_) + "/task";
  for (const auto& task : std::filesystem::directory_iterator(tasks)) {
    std::ifstream schedstat(task.path() / "schedstat");
    long long onCpu = 0, waiting = 0, slices = 0;
    if (schedstat >> onCpu >> waiting >> slices) total += slices;
  }
  return total;
}

nanoseconds PtyChild::cpuTime() const {
  // schedstat counts in nanoseconds; stat only in clock ticks (10 ms),
  // too coarse for a figure of under 1% over a few seconds.
  std::ifstream schedstat("/proc/" + std::to_string(pid_) + "/schedstat");
  long long onCpu = 0;
  if (schedstat >> onCpu) return nanoseconds(onCpu);
  std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
  std::string field;
  for (int i = 1; i <= 13 && stat >> field; ++i) {
  }
  long long user = 0, system = 0;
  stat >> user >> system;
  // Ticks become nanoseconds: at 100 ticks per second, 3 user and 2 system ticks give 50,000,000
  // ns.
  return nanoseconds((user + system) * 1'000'000'000LL / ::sysconf(_SC_CLK_TCK));
}

int PtyChild::wait(milliseconds limit) {
  const auto end = Clock::now() + limit;
  for (;;) {
    // Drain the terminal so that a child blocked on a full pty can finish.
    std::string ignored;
    readOnce(milliseconds(0), ignored);
    int status = 0;
    // WNOHANG keeps this from blocking, so the draining goes on between checks. Even a limit of
    // zero makes one attempt to reap.
    const pid_t done = ::waitpid(pid_, &status, WNOHANG);
    if (done == pid_) {
      reaped_ = true;
      // A child ended by SIGKILL, signal 9, gives 137.
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    if (Clock::now() >= end) return -1;
    std::this_thread::sleep_for(milliseconds(2));
  }
}

}  // namespace bench
