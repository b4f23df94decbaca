#pragma once

#include <filesystem>

#include "dos_compare/outcome.h"
#include "dos_compare/scenario.h"

namespace dos_compare {

// Runs the scenario on the emulated PC, through the kernel's INT 21h as a
// program issues its requests (Machine::interrupt), with drive C on the
// medium at `drive` and drive D on the directory `driveD`, C current, and
// an INT 24h handler that records each call and answers "fail". Fills the
// steps and the listing; the host view is the caller's to take.
Outcome runOnKernel(const Scenario& scenario, Medium medium, const std::filesystem::path& drive,
                    const std::filesystem::path& driveD);

}  // namespace dos_compare
