#pragma once

#include <chrono>
#include <functional>

#include "pc/clock.h"

namespace web {

// The PC's time on the page: the time it waits. A wait on the clock (a tone,
// a timer tick) hands control to the browser for as long as it asks and
// ends at the very moment it asked for, as the PC's timer interrupt would,
// though a browser's timers fire a few milliseconds late; a wait for a key
// passes as long as the person takes. The program's own work, and the
// moments the browser takes to draw, take no time, as on the command line's
// virtual clock: so each tone is exactly as long as the timer counted it,
// whatever else the browser is doing.
class WebClock final : public pc::Clock {
 public:
  // Before a wait on the clock the page may draw, for the screen may have
  // changed since the last key wait.
  explicit WebClock(std::function<void()> beforeWait) : beforeWait_(std::move(beforeWait)) {}

  Duration now() const override { return now_; }
  void waitUntil(Duration time) override;

  // Runs a wait for something outside the PC (a key); the time it takes
  // passes on the PC's clock too.
  void passing(const std::function<void()>& wait);

 private:
  Duration now_{0};
  std::function<void()> beforeWait_;
};

}  // namespace web
