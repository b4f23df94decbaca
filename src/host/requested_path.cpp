/*
 * Reads the zero-terminated name a DOS request points to and resolves it against the kernel's
 * present drive and directories, without changing the kernel.
 */
#include "host/requested_path.h"

#include <algorithm>
#include <array>
#include <span>

namespace host {

std::optional<pc::kernel::ResolvedPath> requestedPath(const pc::kernel::Kernel& kernel,
                                                      const pc::Registers& in) {
  const std::span<const std::uint8_t> memory = in.dsDx;
  const auto end = std::find(memory.begin(), memory.end(), std::uint8_t{0});
  // The search stops at the end of the span, so an unterminated name is never read beyond it.
  if (end == memory.end()) return std::nullopt;
  std::array<pc::kernel::Path, pc::kernel::Kernel::kDrives> current;
  for (std::size_t drive = 0; drive < current.size(); ++drive) {
    current[drive] = kernel.currentDirectory(static_cast<std::uint8_t>(drive));
  }
  pc::kernel::ResolvedPath resolved = pc::kernel::ResolvePath(
      memory.first(static_cast<std::size_t>(end - memory.begin())), kernel.currentDrive(), current,
      pc::kernel::Wildcards::refusedAsFileNotFound);
  // A path with no components left gives nothing, just as an error does.
  if (resolved.error != 0 || resolved.path.empty()) return std::nullopt;
  return resolved;
}

}  // namespace host
