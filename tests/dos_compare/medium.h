#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "dos_compare/outcome.h"
#include "dos_compare/scenario.h"

// Drive C's medium on the host: built from a scenario's fixture with
// dosfstools and mtools (for an image) or plain file calls (for a
// directory), copied for each DOS, and read back afterwards.
namespace dos_compare {

// The hard-disk image's geometry: 32 cylinders of 16 heads and 63 sectors,
// its one FAT16 partition from sector 63 to the end.
inline constexpr unsigned kDiskCylinders = 32, kDiskHeads = 16, kDiskSectorsPerTrack = 63;
inline constexpr std::uint64_t kPartitionStart = kDiskSectorsPerTrack;
inline constexpr std::uint64_t kDiskSectors =
    std::uint64_t{kDiskCylinders} * kDiskHeads * kDiskSectorsPerTrack;

bool isImage(Medium medium);

// Whether the tools that build and read images are on PATH.
bool imageToolsPresent();

// Builds the scenario's medium at `where` (a directory made here, or an
// image file). Returns "" or why it could not.
std::string buildMedium(Medium medium, const Scenario& scenario,
                        const std::filesystem::path& where);

// A copy of a built medium, times, modes and extended attributes kept.
// Returns "" or why it could not.
std::string copyMedium(const std::filesystem::path& from, const std::filesystem::path& to);

// The files on the medium as the host sees them, sorted by path; for an
// image also what fsck.fat finds wrong with it ("" when clean). `scratch`
// is an empty directory to unpack an image in.
std::vector<HostEntry> hostView(Medium medium, const std::filesystem::path& where,
                                const std::filesystem::path& scratch, std::string& imageCheck);

}  // namespace dos_compare
