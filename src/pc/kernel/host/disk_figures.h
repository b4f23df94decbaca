#pragma once

#include <cstdint>

#include "pc/kernel/drive.h"

// The four 16-bit figures of function 36h for a disk of a given size.
namespace pc::kernel {

inline constexpr std::uint16_t kBytesPerSector = 512;
// As late DOS versions do, a larger disk is reported as 65,535 clusters of
// 32 KiB (2 GiB less 32 KiB), so the 32-bit product of the figures is
// never negative.
inline constexpr std::uint64_t kMaxReportedBytes = 65535ull * 64 * kBytesPerSector;

// The smallest power of two (1 to 64) that keeps the cluster count of a
// disk this large within 16 bits. Smaller clusters keep more figures exact.
std::uint16_t sectorsPerClusterFor(std::uint64_t totalBytes);

// Figures that are multiples of the cluster size come out exact; others are
// rounded down. Free space never exceeds the total.
DiskFigures figuresFor(std::uint64_t totalBytes, std::uint64_t freeBytes);

}  // namespace pc::kernel
