#pragma once

#include <chrono>

namespace pc {

// The PC's sense of time. Devices ask it what time it is and wait on it;
// nothing else in the emulated PC sleeps.
class Clock {
 public:
  using Duration = std::chrono::nanoseconds;

  virtual ~Clock() = default;
  // Time since the clock was made.
  virtual Duration now() const = 0;
  // Returns once now() has reached the given time.
  virtual void waitUntil(Duration time) = 0;
};

// Real time: waiting sleeps the process. For a person at a terminal.
class HostClock final : public Clock {
 public:
  HostClock();
  Duration now() const override;
  void waitUntil(Duration time) override;

 private:
  std::chrono::steady_clock::time_point start_;
};

// Counted time: waiting moves the clock forward at once. For scripted runs
// and tests, which must not wait yet must see every duration exactly.
class VirtualClock final : public Clock {
 public:
  Duration now() const override { return now_; }
  void waitUntil(Duration time) override {
    if (time > now_) now_ = time;
  }

 private:
  Duration now_{0};
};

}  // namespace pc
