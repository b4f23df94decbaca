/*
 * Handles a waiting stop before it looks for a terminating signal.
 */
#include "host/reading_interruption.h"

#include "host/signals/signals.h"

namespace host {

int processInterruption() {
  if (signals::takeStop()) signals::stopNow();
  return signals::termination();
}

}  // namespace host
