#pragma once

#include "flow/services.h"

namespace flow {

// The installer, from start-up to the program's end. It never returns: every
// road ends the program through DOS, which unwinds to main with the return
// code (pc::ProgramExit).
[[noreturn]] void Run(Services& services);

}  // namespace flow
