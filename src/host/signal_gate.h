#pragma once

#include "pc/machine.h"

namespace host {

// For runs without the terminal front end: turns a recorded SIGTERM, SIGHUP
// or SIGINT into host::terminal::Interrupted at the program's next BIOS or
// DOS request, where the run can still be ended cleanly.
class SignalGate final : public pc::InterruptObserver {
 public:
  SignalGate();
  void requested(std::uint8_t number, const pc::Registers& in) override;
  void answered(std::uint8_t, const pc::Registers&, const pc::Registers&) override {}
  bool watchesAnswers() const override { return false; }
};

}  // namespace host
