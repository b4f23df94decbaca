#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "pc/kernel/fat/fat_geometry.h"
#include "pc/kernel/fat/fat_image.h"

// The file allocation table of a volume, held in memory from the first copy
// and written back, sector by changed sector, to every copy. Chains are
// followed with a bound, so one that loops or leaves the volume is found
// out instead of followed.
namespace pc::kernel {

class FatTable {
 public:
  // Reads the first copy. A FAT that cannot be read is a device failure.
  Status load(const FatImage& image, const FatGeometry& geometry);

  std::uint32_t get(std::uint32_t cluster) const;
  // Whether a FAT value ends a chain.
  bool isEnd(std::uint32_t value) const { return value >= endMin_; }
  std::uint32_t freeCount() const { return free_; }

  // The clusters of the chain that starts at `first`, in order. A chain
  // that loops, meets a free, bad or reserved entry, or names a cluster
  // outside the volume reads as a sector that is not there.
  Status chain(std::uint32_t first, std::vector<std::uint32_t>& clusters, Area area) const;

  // Up to `count` free clusters, searched from where the last allocation
  // ended. They stay free until `append` takes them.
  std::vector<std::uint32_t> findFree(std::size_t count) const;
  // Links the clusters into a chain after `tail` (0 when they start a new
  // one) and ends it there.
  void append(std::uint32_t tail, std::span<const std::uint32_t> clusters);
  // Ends a chain at `cluster`.
  void endAt(std::uint32_t cluster);
  void release(std::span<const std::uint32_t> clusters);

  // Whether sectors changed since the last flush.
  bool changed() const { return !changedSectors_.empty(); }
  // Writes every changed sector to every copy of the FAT, neighbouring
  // sectors in one transfer per copy. Its cost follows the sectors changed,
  // not the size of the FAT, so a flush with nothing to do costs nothing.
  Status flush(FatImage& image);

 private:
  void set(std::uint32_t cluster, std::uint32_t value);
  void markChanged(std::size_t byte);

  FatGeometry geometry_;
  std::vector<std::uint8_t> bytes_;
  std::vector<bool> changed_;                  // per FAT sector
  std::vector<std::uint32_t> changedSectors_;  // those marked, in the order they were
  std::uint32_t free_ = 0;
  std::uint32_t endMin_ = 0;
  std::uint32_t endMark_ = 0;
  mutable std::uint32_t hint_ = 2;
};

}  // namespace pc::kernel
