#pragma once

#include <chrono>
#include <functional>

#include "pc/bios/keyboard.h"
#include "pc/machine.h"
#include "web_keys.h"

namespace web {

// Sees every BIOS and DOS request: ends the run when it is asked to stop,
// moves typed keys into the BIOS buffer, and when 30 ms of work have passed
// without a wait, lets the page draw and take its events.
class WebSession final : public pc::InterruptObserver {
 public:
  static constexpr std::chrono::milliseconds kLongestWithoutYield{30};

  WebSession(WebKeys& keys, std::function<void()> refresh)
      : keys_(keys), refresh_(std::move(refresh)) {}
  void attach(pc::bios::Keyboard& keyboard) { keyboard_ = &keyboard; }
  // A wait has just handed control to the browser.
  void yielded() { lastYield_ = std::chrono::steady_clock::now(); }

  void requested(std::uint8_t number, const pc::Registers& in) override;
  void answered(std::uint8_t, const pc::Registers&, const pc::Registers&) override {}
  bool watchesAnswers() const override { return false; }

 private:
  WebKeys& keys_;
  std::function<void()> refresh_;
  pc::bios::Keyboard* keyboard_ = nullptr;
  std::chrono::steady_clock::time_point lastYield_ = std::chrono::steady_clock::now();
};

}  // namespace web
