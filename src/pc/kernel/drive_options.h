#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// What the command line says about a drive's disk, whichever backend stands
// behind the letter: a host directory or a FAT image or block device.
namespace pc::kernel {

// A file with a bad sector: its 8.3 name, and the byte offset from which
// its data cannot be read (0: none of it can).
struct BadFile {
  std::string name;
  std::uint32_t offset = 0;
  bool operator==(const BadFile&) const = default;
};

struct DriveOptions {
  std::filesystem::path path;  // the host directory, or the disk image or device
  // Removable: without its directory or image the drive has no disk (not
  // ready), and a different one put at the path is a changed disk.
  bool floppy = false;
  // The disk is write-protected: every change is a write-protect error.
  bool readOnly = false;
  // Files that cannot be read, in any directory: a read that reaches their
  // bad spot fails as a bad sector does.
  std::vector<BadFile> badFiles;
};

// The bad files with their names in upper case, as the drives compare them
// with the canonical names they are handed.
std::vector<BadFile> upperCaseNames(std::vector<BadFile> badFiles);

// Where a file of these bad files turns bad, if it is one of them; names
// compare as given.
std::optional<std::uint32_t> badOffset(const std::vector<BadFile>& badFiles,
                                       const std::string& dosName);

}  // namespace pc::kernel
