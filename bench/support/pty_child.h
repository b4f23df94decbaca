#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace bench {

// A program running on a pseudo-terminal of our own, as it would in a
// user's terminal: the child's controlling terminal is the slave side, we
// hold the master, so every byte the program sends to the terminal is
// counted here and every key we type reaches it as typed.
class PtyChild {
 public:
  using Clock = std::chrono::steady_clock;

  PtyChild(const std::vector<std::string>& argv, unsigned short rows = 25,
           unsigned short columns = 80);
  ~PtyChild();
  PtyChild(const PtyChild&) = delete;
  PtyChild& operator=(const PtyChild&) = delete;

  pid_t pid() const { return pid_; }
  // When the fork happened: the start of the child's life as the parent sees it.
  Clock::time_point started() const { return started_; }

  // Reads until nothing has come for `quiet`, or `limit` has passed; the
  // bytes read are returned and kept in output().
  std::string readUntilQuiet(std::chrono::milliseconds quiet, std::chrono::milliseconds limit);
  // Reads until `done` holds for everything read so far (it sees the whole
  // output on every call); false when `limit` passed first or the child ended.
  bool readUntil(const std::function<bool(const std::string&)>& done,
                 std::chrono::milliseconds limit);
  const std::string& output() const { return output_; }

  void type(const std::string& bytes);
  // Gives the terminal another size, as a person dragging the window's
  // corner does; the kernel tells the program with SIGWINCH.
  void resize(unsigned short rows, unsigned short columns);

  // CPU time the child has used so far, user and system together.
  std::chrono::nanoseconds cpuTime() const;
  // How many times the child's threads have been put on a processor so far:
  // every wake-up from a sleep counts once.
  long long wakeUps() const;

  // Waits for the child to end and returns its exit code (128 + N after
  // signal N); -1 when it has not ended within `limit`.
  int wait(std::chrono::milliseconds limit);

 private:
  // One read with a timeout; false on timeout or end of output.
  bool readOnce(std::chrono::milliseconds timeout, std::string& got);

  pid_t pid_ = -1;
  int master_ = -1;
  bool reaped_ = false;
  Clock::time_point started_;
  std::string output_;
};

}  // namespace bench
