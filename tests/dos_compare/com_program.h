#pragma once

#include <string>

#include "dos_compare/scenario.h"

// The DOS programs that put a scenario to an independent DOS, as nasm
// sources of .COM files. Both write binary records to standard output,
// which the batch file redirects into a file on a host directory.
namespace dos_compare {

// Makes the scenario's requests in order, with the write pattern and the
// read area at fixed places and an INT 24h handler that records each call
// and answers "fail"; after each request it asks function 59h and writes a
// StepRecord. It ends with function 4Ch (the scenario's own, or 4C00h).
std::string scenarioProgram(const Scenario& scenario);

// Walks the drive whose letter follows the program's name on its command
// line, from the root, with find first and next (attributes 37h), and writes
// a ListedEntry for every entry but "." and "..", parents before children.
std::string listingProgram();

// Where the scenario program keeps its buffers; a program whose code and
// names reach the first of them is refused.
inline constexpr std::uint16_t kReadAreaOffset = 0x4000;
inline constexpr std::uint16_t kPatternOffset = 0x6000;

}  // namespace dos_compare
