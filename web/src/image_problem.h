#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "pc/kernel/fat/fat_geometry.h"

namespace web {

// Why a file the user offers as a drive's disk is no disk the PC can read,
// in a few words that follow "not a FAT disk image: " (the command line's
// refusal): "the file is empty", "no boot sector: ...", "a FAT32 volume,
// which this DOS does not read ...". Nothing when the file holds a FAT12 or
// FAT16 volume that the image driver finds, by its own rules (a bare
// volume, an early floppy without a parameter block, or a hard disk's first
// partition).
std::optional<std::string> diskImageProblem(const pc::kernel::ImageReader& read,
                                            std::uint64_t fileBytes);

}  // namespace web
