#pragma once

#include <chrono>
#include <functional>

#include "pc/machine.h"
#include "web_keys.h"

namespace web {

// Sees every BIOS and DOS request: ends the run when it is asked to stop,
// and when 30 ms of work have passed without a wait, lets the page draw and
// take its events, at a request the program makes itself, never at one made
// while another is served (the kernel's own requests inside a DOS one).
//
// So the kernel is never on the stack when the page waits, and the page's
// build leaves its code as it is (web/CMakeLists.txt, the Asyncify list). A
// wait for a key or on the clock inside a DOS request (a program reading the
// console through DOS) could not be paused: checkMayWait makes it an
// internal error, said as such, instead of a run that goes wrong.
class WebSession final : public pc::InterruptObserver {
 public:
  static constexpr std::chrono::milliseconds kLongestWithoutYield{30};

  WebSession(WebKeys& keys, std::function<void()> refresh)
      : keys_(keys), refresh_(std::move(refresh)) {}
  // A wait has just handed control to the browser.
  void yielded() { lastYield_ = std::chrono::steady_clock::now(); }
  // Throws std::logic_error inside a DOS request.
  void checkMayWait() const;

  void requested(std::uint8_t number, const pc::Registers& in) override;
  void answered(std::uint8_t number, const pc::Registers&, const pc::Registers&) override;
  bool watchesAnswers() const override { return true; }

 private:
  WebKeys& keys_;
  std::function<void()> refresh_;
  std::chrono::steady_clock::time_point lastYield_ = std::chrono::steady_clock::now();
  // Requests being served, and DOS requests among them. A request that ends
  // by an exception (the program's end, a stop) is never answered, but the
  // run is over by then.
  int serving_ = 0;
  int servingDos_ = 0;
};

}  // namespace web
