/*
 * Builds the argument list shared by the benchmarks, with the program path first and sound off,
 * for either a scripted or a terminal run.
 */
#include "support/install_command.h"

#include "support/figures.h"

namespace bench {

std::vector<std::string> installCommand(const std::filesystem::path& source,
                                        const std::filesystem::path& target,
                                        const std::string* keys) {
  std::vector<std::string> argv = {programPath(),
                                   "--drive",
                                   "A=" + source.string() + ",floppy",
                                   "--drive",
                                   "C=" + target.string(),
                                   "--sound",
                                   "off"};
  // The pointer, not the text, selects the mode: an empty script still adds --keys, and only null
  // leaves it out.
  if (keys) {
    argv.push_back("--keys");
    argv.push_back(*keys);
  }
  return argv;
}

}  // namespace bench
