/*
 * Measures time from the steady clock's reading at construction, so changes to the host's date do
 * not disturb waits.
 */
#include "pc/clock.h"

#include <thread>

namespace pc {

HostClock::HostClock() : start_(std::chrono::steady_clock::now()) {}

Clock::Duration HostClock::now() const {
  return std::chrono::duration_cast<Duration>(std::chrono::steady_clock::now() - start_);
}

void HostClock::waitUntil(Duration time) {
  // A time already past returns at once.
  std::this_thread::sleep_until(start_ + time);
}

}  // namespace pc
