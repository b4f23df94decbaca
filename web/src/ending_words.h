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
// the program's words, why it was refused if it was, what the installed
// directory holds and what there is to download.
std::string endingWords(const host::Ending& ending, const std::optional<InstalledFiles>& installed);

}  // namespace web
