#pragma once

#include <cstdint>

namespace pc {

// The input clock of the programmable interval timer, in cycles per second:
// every divisor, tick and tone pitch of the PC is counted in these.
inline constexpr std::uint32_t kTimerHz = 1193180;

}  // namespace pc
