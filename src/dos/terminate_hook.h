#pragma once

#include <cstdint>

#include "pc/machine.h"
#include "pc/registers.h"
#include "pc/vector.h"

namespace dos {

// Stands in front of DOS once the program has chosen its return code, so
// that whatever code the program's end asks DOS for, the parent receives
// the chosen one. Its state lives with it: the vector that calls it keeps it
// alive until the program terminates.
class TerminateHook {
 public:
  explicit TerminateHook(pc::Machine& machine) : machine_(machine) {}

  // Every INT 21h request while the hook is in place.
  void operator()(pc::Registers& registers) const;

  std::uint8_t ExitCode = 0;
  pc::Vector SavedDosVector;
  std::uint8_t installed = 0;

 private:
  pc::Machine& machine_;
};

}  // namespace dos
