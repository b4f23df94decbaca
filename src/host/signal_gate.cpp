/*
 * Installs the recording handlers, then polls their record at each request.
 */
#include "host/signal_gate.h"

#include "host/signals/interrupted.h"
#include "host/signals/signals.h"

namespace host {

SignalGate::SignalGate() {
  signals::watch();
}

// Throws once at most: takeTermination() gives 0 afterwards.
void SignalGate::requested(std::uint8_t, const pc::Registers&) {
  if (const int signal = signals::takeTermination(); signal != 0) {
    throw signals::Interrupted{signal};
  }
}

}  // namespace host
