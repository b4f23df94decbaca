#pragma once

#include "dos/dos_services.h"

namespace dos {

// Every disk operation runs in this one frame. The body reads as the
// operation's algorithm; any CallDos in it that meets a critical error leaves
// the body at once, and criticalExit then works on the operation's locals,
// which the body captured by reference and which are therefore intact.
template <typename Exit, typename Body>
void DosServices::RunGated(Exit& criticalExit, Body&& body) {
  BeginDosCall(CodeAddress(criticalExit));
  try {
    body();
  } catch (const CriticalExitTaken&) {
    TakeCriticalExit();
  }
  EndDosCall();
}

}  // namespace dos
