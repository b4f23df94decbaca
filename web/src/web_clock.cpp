#include "web_clock.h"

#include "browser_wait.h"

namespace web {

WebClock::WebClock(std::function<void()> beforeWait)
    : start_(std::chrono::steady_clock::now()), beforeWait_(std::move(beforeWait)) {}

pc::Clock::Duration WebClock::now() const {
  return std::chrono::duration_cast<Duration>(std::chrono::steady_clock::now() - start_);
}

void WebClock::waitUntil(Duration time) {
  if (now() >= time) return;
  if (beforeWait_) beforeWait_();
  // A browser timer may fire a little early; wait again for what is left.
  for (Duration left = time - now(); left > Duration::zero(); left = time - now()) {
    browser::sleep(std::chrono::ceil<std::chrono::milliseconds>(left));
  }
}

}  // namespace web
