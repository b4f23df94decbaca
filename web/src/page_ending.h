#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "host/ending.h"

namespace web {

// What the directory the program installed into holds of the product's
// files once the run has ended, and the zip the page offers of it.
struct InstalledFiles {
  std::string dosPath;   // "C:\FK3"
  int productFiles = 0;  // of the manifest's 36
  std::uint64_t bytes = 0;
  std::string zipName;  // "FK3.zip"; empty when nothing is offered
};

// The run's ending as the page says it: the exit status and its meaning in
// the program's words, and why a run was refused; then the command line's
// own lines of where things stand (host::endingLines: the failed copy and
// its error, where Esc left the run, what the target holds, told for a next
// run that starts with the drives afresh), except after an
// installation, whose line there names the host directory, where the page
// says what the target holds of the product instead; last, what there is to
// download.
std::string pageEndingWords(const host::Ending& ending,
                            const std::optional<InstalledFiles>& installed);

}  // namespace web
