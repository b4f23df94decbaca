/*
 * Turns byte counts into cluster figures that fit 16 bits, with the cluster size chosen from the
 * total alone.
 */
#include "pc/kernel/host/disk_figures.h"

#include <algorithm>

namespace pc::kernel {

std::uint16_t sectorsPerClusterFor(std::uint64_t totalBytes) {
  const std::uint64_t sectors = std::min(totalBytes, kMaxReportedBytes) / kBytesPerSector;
  // 100 MiB is 204800 sectors: 1 and 2 per cluster leave too many clusters, 4 gives 51200. At the
  // size cap, 64 gives exactly 65535.
  std::uint16_t perCluster = 1;
  while (perCluster < 64 && sectors / perCluster > 65535) perCluster *= 2;
  return perCluster;
}

DiskFigures figuresFor(std::uint64_t totalBytes, std::uint64_t freeBytes) {
  const std::uint64_t total = std::min(totalBytes, kMaxReportedBytes);
  // Clamped to the capped total, so the free count fits 16 bits too.
  const std::uint64_t free = std::min(freeBytes, total);
  DiskFigures figures;
  figures.sectorsPerCluster = sectorsPerClusterFor(total);
  figures.bytesPerSector = kBytesPerSector;
  const std::uint64_t clusterBytes = std::uint64_t{figures.sectorsPerCluster} * kBytesPerSector;
  figures.totalClusters = static_cast<std::uint16_t>(total / clusterBytes);
  figures.freeClusters = static_cast<std::uint16_t>(free / clusterBytes);
  return figures;
}

}  // namespace pc::kernel
