#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "pc/kernel/fault_injection.h"

namespace test_support {

// Faults given in advance for the kernel to raise, each met once, by the
// request of its function that comes after `skip` others.
class FaultQueue final : public pc::kernel::FaultInjection {
 public:
  void add(const pc::kernel::InjectedFault& fault) { faults_.push_back(fault); }
  std::optional<pc::kernel::InjectedFault> faultFor(std::uint8_t function) override;

 private:
  std::vector<pc::kernel::InjectedFault> faults_;
};

}  // namespace test_support
