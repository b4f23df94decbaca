#pragma once

#include <chrono>
#include <functional>

#include "pc/machine.h"
#include "web_keys.h"

namespace web {

// Sees every BIOS and DOS request: ends the run when it is asked to stop,
// and when 30 ms of work have passed without a wait, lets the page draw and
// take its events.
class WebSession final : public pc::InterruptObserver {
 public:
  static constexpr std::chrono::milliseconds kLongestWithoutYield{30};

  WebSession(WebKeys& keys, std::function<void()> refresh)
      : keys_(keys), refresh_(std::move(refresh)) {}
  // A wait has just handed control to the browser.
  void yielded() { lastYield_ = std::chrono::steady_clock::now(); }

  void requested(std::uint8_t number, const pc::Registers& in) override;
  void answered(std::uint8_t, const pc::Registers&, const pc::Registers&) override {}
  bool watchesAnswers() const override { return false; }

 private:
  WebKeys& keys_;
  std::function<void()> refresh_;
  std::chrono::steady_clock::time_point lastYield_ = std::chrono::steady_clock::now();
};

}  // namespace web
