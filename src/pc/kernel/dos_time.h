#pragma once

#include <ctime>

#include "pc/kernel/drive.h"

// DOS directory time stamps and the host's clock: local time, two-second
// steps, years 1980 to 2107.
namespace pc::kernel {

// A host time outside the DOS range takes the nearest stamp DOS has.
Stamp stampOf(std::time_t time);
// Fields DOS never checks (month 0, hour 31) are normalised the way the C
// library normalises them.
std::time_t timeOf(Stamp stamp);

}  // namespace pc::kernel
