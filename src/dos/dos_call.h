#pragma once

#include "dos/code_address.h"
#include "pc/machine.h"
#include "pc/registers.h"
#include "pc/requests.h"

namespace dos {

// How one of the program's DOS requests reaches DOS: INT 21h with the
// registers loaded, and back with the registers DOS left. Inside a gated
// operation every request then passes the operation's check for a critical
// error, which leaves the operation when the request met one; the frame's
// own requests, and those that must come back whatever they meet, go to
// INT 21h alone.
class DosCall {
 public:
  explicit DosCall(pc::Machine& machine) : machine_(machine) {}
  // `afterwards` is a routine of the caller's, which must outlive the call.
  DosCall(pc::Machine& machine, CodeAddress afterwards)
      : machine_(machine), afterwards_(afterwards) {}

  pc::Registers operator()(pc::Registers request) const {
    machine_.interrupt(pc::interrupt::dos, request);
    if (afterwards_) afterwards_();
    return request;
  }

 private:
  pc::Machine& machine_;
  CodeAddress afterwards_;
};

}  // namespace dos
