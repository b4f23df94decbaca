#pragma once

#include <cstdint>

namespace pc {

// Thrown by DOS function 4Ch: the program has terminated with this return
// code. It unwinds everything between the terminate request and main, which
// catches it; nothing below main ends the process.
struct ProgramExit {
  std::uint8_t returnCode = 0;
};

}  // namespace pc
