#include "web_clock.h"

#include "browser_wait.h"

namespace web {

void WebClock::waitUntil(Duration time) {
  if (time <= now_) return;
  const auto deadline = std::chrono::steady_clock::now() + (time - now_);
  if (beforeWait_) beforeWait_();
  // A timer may also fire a little early; wait again for what is left.
  for (auto left = deadline - std::chrono::steady_clock::now(); left > Duration::zero();
       left = deadline - std::chrono::steady_clock::now()) {
    browser::sleep(std::chrono::ceil<std::chrono::milliseconds>(left));
  }
  now_ = time;
}

void WebClock::passing(const std::function<void()>& wait) {
  const auto start = std::chrono::steady_clock::now();
  wait();
  now_ += std::chrono::duration_cast<Duration>(std::chrono::steady_clock::now() - start);
}

}  // namespace web
