/*
 * Folds the names of bad files to upper case and finds the offset where one turns bad.
 */
#include "pc/kernel/drive_options.h"

#include "pc/kernel/dos_name.h"

namespace pc::kernel {

std::vector<BadFile> upperCaseNames(std::vector<BadFile> badFiles) {
  for (BadFile& bad : badFiles) {
    for (char& c : bad.name) c = static_cast<char>(dosUpper(static_cast<std::uint8_t>(c)));
  }
  return badFiles;
}

std::optional<std::uint32_t> badOffset(const std::vector<BadFile>& badFiles,
                                       const std::string& dosName) {
  for (const BadFile& bad : badFiles) {
    // The first match wins, so a name listed twice keeps its earlier offset.
    if (bad.name == dosName) return bad.offset;
  }
  return std::nullopt;
}

}  // namespace pc::kernel
