#pragma once

#include <cstdint>
#include <optional>

#include "pc/kernel/dos_errors.h"
#include "pc/kernel/drive.h"

namespace pc::kernel {

// A failure the kernel raises at a chosen request instead of asking the
// drive: the first disk operation of the request meets it. A request that
// makes no disk operation lets it pass unused.
struct InjectedFault {
  enum class Kind : std::uint8_t {
    device,            // a critical error with deviceCode, area and transfer
    sharingViolation,  // a critical error with DI = 0Ch and extended error 32
    lockViolation,     // the same with extended error 33
    refusal,           // a plain failure with dosCode, no critical error
  };
  std::uint8_t function = 0;
  unsigned skip = 0;  // requests of the same function that pass first
  Kind kind = Kind::device;
  std::uint8_t deviceCode = device::generalFailure;
  Area area = Area::data;
  Transfer transfer = Transfer::read;
  std::uint16_t dosCode = error::accessDenied;
};

// Where the kernel asks, at the start of every INT 21h request, whether the
// request is to meet a failure that no drive gave. The program never has
// one; the tests and the runs that try every failure plug one in (the
// tests' support code has a queue of faults given in advance).
class FaultInjection {
 public:
  virtual ~FaultInjection() = default;
  virtual std::optional<InjectedFault> faultFor(std::uint8_t function) = 0;
};

}  // namespace pc::kernel
