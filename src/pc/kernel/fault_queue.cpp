/*
 * Hands out queued faults, the earliest added first when several are due.
 */
#include "pc/kernel/fault_injection.h"

namespace pc::kernel {

std::optional<InjectedFault> FaultQueue::faultFor(std::uint8_t function) {
  for (auto it = faults_.begin(); it != faults_.end(); ++it) {
    if (it->function != function) continue;
    if (it->skip > 0) {
      --it->skip;
      continue;
    }
    const InjectedFault fault = *it;
    faults_.erase(it);
    // Faults behind this one keep their skip: 0 and 1 fire on requests one and three.
    return fault;
  }
  return std::nullopt;
}

}  // namespace pc::kernel
