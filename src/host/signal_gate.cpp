/*
 * Starts the signal watch on construction, then checks at each request for a recorded signal and
 * throws it as Interrupted.
 */
#include "host/signal_gate.h"

#include "host/terminal/interrupted.h"
#include "host/terminal/signals.h"

namespace host {

SignalGate::SignalGate() {
  terminal::signals::watch();
}

void SignalGate::requested(std::uint8_t, const pc::Registers&) {
  if (const int signal = terminal::signals::takeTermination(); signal != 0) {
    throw terminal::Interrupted{signal};
  }
}

}  // namespace host
