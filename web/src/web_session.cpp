/*
 * Each request first checks for a stop, then yields if the last yield is too old.
 */
#include "web_session.h"

#include "browser_wait.h"

namespace web {

void WebSession::requested(std::uint8_t, const pc::Registers&) {
  keys_.checkStop();
  if (std::chrono::steady_clock::now() - lastYield_ >= kLongestWithoutYield) {
    refresh_();
    browser::yield();
    yielded();
  }
}

}  // namespace web
