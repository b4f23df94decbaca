#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pc/kernel/drive_options.h"

namespace host {

// One --drive L=DIR[,OPT...] as the user wrote it, checked but not yet
// applied: whether DIR can be used is found out when the drive is mounted.
struct DriveOption {
  char letter = 'A';  // upper case
  std::string path;   // a directory or a disk image
  bool floppy = false;
  bool readOnly = false;
  std::optional<std::uint64_t> sizeBytes;
  std::optional<std::uint64_t> freeBytes;
  std::vector<pc::kernel::BadFile> badFiles;  // 8.3 names, upper case
};

// Parses the text after --drive. Throws UsageError naming what is wrong.
DriveOption parseDriveOption(std::string_view text);

// A drive letter as given to --no-disk and --current: one letter, either case.
// Throws UsageError naming the option.
char parseDriveLetter(std::string_view text, std::string_view option);

// Whether a name is a plain DOS 8.3 file name (no drive, no directory).
bool isDosFileName(std::string_view name);

}  // namespace host
