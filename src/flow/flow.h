#pragma once

#include "flow/services.h"

namespace flow {

// The installer, from start-up to the program's end. It never returns: every
// road ends the program through DOS, which unwinds to main with the return
// code (pc::ProgramExit).
[[noreturn]] void Install(Services& services);

// The program's entry: its console, video access, field editor and DOS
// services made on a PC whose BIOS and DOS are in place, then Install.
[[noreturn]] void ProgramMain(pc::Machine& machine);

}  // namespace flow
