#pragma once

#include <chrono>
#include <functional>

#include "pc/clock.h"

namespace web {

// Real time, as in a terminal run, but a wait hands control to the browser
// instead of blocking it: the page stays responsive while a tone sounds.
// Before it waits it lets the page draw, for the screen may have changed.
class WebClock final : public pc::Clock {
 public:
  explicit WebClock(std::function<void()> beforeWait);

  Duration now() const override;
  void waitUntil(Duration time) override;

 private:
  std::chrono::steady_clock::time_point start_;
  std::function<void()> beforeWait_;
};

}  // namespace web
