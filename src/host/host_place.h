#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "host/drive_setup.h"
#include "pc/kernel/drive.h"

namespace host {

// Where a file or directory of one of the run's drives is on the host.
struct HostPlace {
  // The host file or directory as it is spelt there (the drive matched the
  // DOS name without regard to case), absolute; or the disk image that
  // holds it.
  std::filesystem::path path;
  bool inImage = false;  // `path` is the disk image
};

// The place of `path` on drive `drive` (0 for A:); nothing for a drive the
// plan does not map or one without a disk.
std::optional<HostPlace> hostPlaceOf(const DrivePlan& plan, std::uint8_t drive,
                                     const pc::kernel::Path& path);

// "C:\FK3", "C:\" for the root, as DOS writes a path, in UTF-8 for the
// person who reads it (the names' code page 437 bytes as the screen shows
// them: C:\ÉTÉ).
std::string dosPathText(std::uint8_t drive, const pc::kernel::Path& path);

}  // namespace host
