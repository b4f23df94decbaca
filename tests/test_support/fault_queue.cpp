/*
 * Hands out each queued fault once, to the first matching request that finds its skip count at
 * zero.
 */
#include "test_support/fault_queue.h"

namespace test_support {

std::optional<pc::kernel::InjectedFault> FaultQueue::faultFor(std::uint8_t function) {
  for (auto it = faults_.begin(); it != faults_.end(); ++it) {
    if (it->function != function) continue;
    if (it->skip > 0) {
      --it->skip;
      continue;
    }
    // Copied out before erase invalidates the iterator; entries further back keep their skip
    // counts.
    const pc::kernel::InjectedFault fault = *it;
    faults_.erase(it);
    return fault;
  }
  return std::nullopt;
}

}  // namespace test_support
