// The check of a volume's cluster chains before anything is written to it.

#include "pc/kernel/fat/fat_volume.h"

namespace pc::kernel {

namespace {

bool ownsClusters(const FatDirEntry& entry) {
  if (entry.isDeleted() || entry.isLongNamePart() || entry.isVolumeLabel()) return false;
  // "." and ".." name their directory and its parent, which own their
  // clusters through their own entries.
  return entry.bytes[0] != '.' && entry.firstCluster() != 0;
}

}  // namespace

// Follows the chain of every entry in every directory once, keeping which
// clusters are owned: a chain that leaves the volume, meets a free, bad or
// reserved cluster, or reaches one that is owned already (by itself, so it
// loops, or by another entry, so the two are cross-linked) makes the volume
// unsound. Each cluster is visited at most once, so the whole check costs
// one pass over the FAT and one read of each directory.
bool FatVolume::chainsAreSound() const {
  std::vector<bool> owned(std::size_t{geometry_.lastCluster()} + 1, false);
  auto take = [&](std::uint32_t first, std::vector<std::uint32_t>& clusters) {
    for (std::uint32_t cluster = first;;) {
      if (cluster < 2 || cluster > geometry_.lastCluster() || owned[cluster]) return false;
      owned[cluster] = true;
      clusters.push_back(cluster);
      const std::uint32_t next = table_.get(cluster);
      if (table_.isEnd(next)) return true;
      cluster = next;
    }
  };
  std::vector<Directory> pending{Directory{}};
  std::vector<Slot> slots;
  std::vector<std::uint32_t> clusters;
  while (!pending.empty()) {
    const Directory directory = std::move(pending.back());
    pending.pop_back();
    if (!readDirectory(directory, slots).ok()) return false;
    for (const Slot& slot : slots) {
      if (slot.entry.isEnd()) break;
      if (!ownsClusters(slot.entry)) continue;
      clusters.clear();
      if (!take(slot.entry.firstCluster(), clusters)) return false;
      if (!slot.entry.isDirectory()) continue;
      if (clusters.size() * std::uint64_t{geometry_.clusterBytes()} > kMaxDirectoryBytes) {
        return false;
      }
      pending.push_back(Directory{false, clusters});
    }
  }
  return true;
}

}  // namespace pc::kernel
