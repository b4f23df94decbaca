#pragma once

#include <algorithm>
#include <cstdint>

// The free space of a drive whose free figure is fixed rather than the host
// file system's: counted in clusters, as a FAT disk counts it, so that the
// figure function 36h reports and the point where a write comes back short
// always agree.
namespace pc::kernel {

class SpaceLedger {
 public:
  SpaceLedger() = default;
  SpaceLedger(std::uint64_t clusterBytes, std::uint64_t freeClusters)
      : limited_(true), clusterBytes_(clusterBytes), freeClusters_(freeClusters) {}

  bool limited() const { return limited_; }
  std::uint64_t clusterBytes() const { return clusterBytes_; }
  std::uint64_t freeBytes() const { return freeClusters_ * clusterBytes_; }

  std::uint64_t clustersFor(std::uint64_t bytes) const {
    return limited_ ? (bytes + clusterBytes_ - 1) / clusterBytes_ : 0;
  }

  // How much of `count` bytes written at `position` into a file of `size`
  // bytes fits; the clusters for that much are taken.
  std::uint32_t admit(std::uint64_t size, std::uint64_t position, std::uint32_t count) {
    if (!limited_ || position + count <= size) return count;
    const std::uint64_t held = clustersFor(size);
    const std::uint64_t wanted = clustersFor(position + count);
    if (wanted - held <= freeClusters_) {
      freeClusters_ -= wanted - held;
      return count;
    }
    const std::uint64_t end = (held + freeClusters_) * clusterBytes_;
    if (end <= position) return 0;
    freeClusters_ = 0;
    return static_cast<std::uint32_t>(end - position);
  }

  bool canGrow(std::uint64_t before, std::uint64_t after) const {
    return !limited_ || after <= before ||
           clustersFor(after) - clustersFor(before) <= freeClusters_;
  }

  // A file went from `before` to `after` bytes: its clusters follow.
  void resized(std::uint64_t before, std::uint64_t after) {
    const std::uint64_t held = clustersFor(before), now = clustersFor(after);
    if (now < held)
      freeClusters_ += held - now;
    else
      freeClusters_ -= std::min(freeClusters_, now - held);
  }

  bool takeCluster() {
    if (!limited_) return true;
    if (freeClusters_ == 0) return false;
    --freeClusters_;
    return true;
  }

 private:
  bool limited_ = false;
  std::uint64_t clusterBytes_ = 1;
  std::uint64_t freeClusters_ = 0;
};

}  // namespace pc::kernel
