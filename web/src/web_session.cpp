/*
 * Counts requests up as they arrive and down as they are answered, to tell when the page may take
 * control.
 */
#include "web_session.h"

#include <stdexcept>

#include "browser_wait.h"
#include "pc/requests.h"

namespace web {

void WebSession::checkMayWait() const {
  if (servingDos_ > 0) {
    throw std::logic_error("the program waited inside a DOS request, which the page cannot pause");
  }
}

void WebSession::requested(std::uint8_t number, const pc::Registers&) {
  keys_.checkStop();
  // This request is not counted yet, so zero means that no other is being served.
  if (serving_ == 0 && std::chrono::steady_clock::now() - lastYield_ >= kLongestWithoutYield) {
    refresh_();
    browser::yield();
    yielded();
  }
  ++serving_;
  if (number == pc::interrupt::dos) ++servingDos_;
}

void WebSession::answered(std::uint8_t number, const pc::Registers&, const pc::Registers&) {
  --serving_;
  if (number == pc::interrupt::dos) --servingDos_;
}

}  // namespace web
