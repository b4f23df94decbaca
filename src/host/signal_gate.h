#pragma once

#include "pc/machine.h"

namespace host {

// For runs without the terminal front end: turns a recorded signal that
// would end the process (SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGPIPE and the
// others of host::signals::watch) into host::signals::Interrupted
// at the program's next BIOS or DOS request, where the run can still be
// ended cleanly. SIGTSTP keeps its default: there is no terminal to put back.
class SignalGate final : public pc::InterruptObserver {
 public:
  SignalGate();
  void requested(std::uint8_t number, const pc::Registers& in) override;
  void answered(std::uint8_t, const pc::Registers&, const pc::Registers&) override {}
  bool watchesAnswers() const override { return false; }
};

}  // namespace host
