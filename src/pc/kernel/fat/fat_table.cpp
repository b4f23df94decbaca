/*
 * Keeps a FAT as raw bytes in memory and decodes or patches its 12-bit or 16-bit entries in place.
 * load() fills the bytes from the first copy and counts the free clusters; after that entries
 * change through set() alone, so the free count and the list of changed sectors stay in step with
 * them. Allocation takes two steps, findFree() to choose and append() to take. Nothing reaches the
 * image until flush() writes the changed sectors to each copy.
 */
#include "pc/kernel/fat/fat_table.h"

#include <algorithm>

namespace pc::kernel {

Status FatTable::load(const FatImage& image, const FatGeometry& geometry) {
  geometry_ = geometry;
  bytes_.assign(std::size_t{geometry.sectorsPerFat} * geometry.bytesPerSector, 0);
  changed_.assign(geometry.sectorsPerFat, false);
  changedSectors_.clear();
  // A value from endMin_ up ends a chain when read, while endMark_ is the one value written: on
  // FAT12, 0xFF8 to 0xFFF are accepted and 0xFFF is stored.
  endMin_ = geometry.fatBits == 12 ? 0xFF8 : 0xFFF8;
  endMark_ = geometry.fatBits == 12 ? 0xFFF : 0xFFFF;
  if (Status s = image.read(geometry.fatOffset(0), bytes_, Area::fat); !s.ok()) return s;
  free_ = 0;
  // Clusters are numbered from 2; the first two entries stand for no cluster and are not counted.
  for (std::uint32_t c = 2; c <= geometry.lastCluster(); ++c) {
    if (get(c) == 0) ++free_;
  }
  hint_ = 2;
  return Status::success();
}

std::uint32_t FatTable::get(std::uint32_t cluster) const {
  if (geometry_.fatBits == 16) {
    const std::size_t at = std::size_t{cluster} * 2;
    return std::uint32_t{bytes_[at]} | std::uint32_t{bytes_[at + 1]} << 8;
  }
  // FAT12 packs two entries into three bytes. Cluster 4 starts at byte 6 and takes the low 12 bits
  // of the pair; cluster 5 starts at byte 7 and takes the high 12.
  const std::size_t at = cluster + cluster / 2;
  const std::uint32_t pair = std::uint32_t{bytes_[at]} | std::uint32_t{bytes_[at + 1]} << 8;
  return cluster % 2 != 0 ? pair >> 4 : pair & 0xFFF;
}

void FatTable::set(std::uint32_t cluster, std::uint32_t value) {
  const std::uint32_t old = get(cluster);
  // Only a change between zero and nonzero moves the count, so relinking a used cluster or freeing
  // a free one leaves it right.
  if (old == 0 && value != 0) --free_;
  if (old != 0 && value == 0) ++free_;
  if (geometry_.fatBits == 16) {
    const std::size_t at = std::size_t{cluster} * 2;
    bytes_[at] = static_cast<std::uint8_t>(value);
    bytes_[at + 1] = static_cast<std::uint8_t>(value >> 8);
    markChanged(at);
    markChanged(at + 1);
    return;
  }
  const std::size_t at = cluster + cluster / 2;
  if (cluster % 2 != 0) {
    // The low half of this byte belongs to the even cluster before. Storing 0xABC puts 0xC into
    // the high half here and 0xAB into the next byte.
    bytes_[at] = static_cast<std::uint8_t>((bytes_[at] & 0x0F) | (value << 4 & 0xF0));
    bytes_[at + 1] = static_cast<std::uint8_t>(value >> 4);
  } else {
    bytes_[at] = static_cast<std::uint8_t>(value);
    bytes_[at + 1] = static_cast<std::uint8_t>((bytes_[at + 1] & 0xF0) | (value >> 8 & 0x0F));
  }
  markChanged(at);
  // An entry can straddle two sectors: with 512-byte sectors, cluster 341 occupies bytes 511 and
  // 512.
  markChanged(at + 1);
}

void FatTable::markChanged(std::size_t byte) {
  const std::size_t sector = byte / geometry_.bytesPerSector;
  // Each sector is listed once; flush() finds its runs by steps of exactly one and a duplicate
  // would split them.
  if (changed_[sector]) return;
  changed_[sector] = true;
  changedSectors_.push_back(static_cast<std::uint32_t>(sector));
}

Status FatTable::chain(std::uint32_t first, std::vector<std::uint32_t>& clusters, Area area) const {
  clusters.clear();
  const Status corrupt = Status::deviceError(device::sectorNotFound, area, Transfer::read);
  std::uint32_t cluster = first;
  while (true) {
    // A free entry holds 0 and fails this test on the next turn. On failure `clusters` keeps the
    // part already walked, so callers must go by the status.
    if (cluster < 2 || cluster > geometry_.lastCluster()) return corrupt;
    // A chain longer than the volume has clusters must visit one twice.
    if (clusters.size() >= geometry_.clusterCount) return corrupt;
    clusters.push_back(cluster);
    const std::uint32_t next = get(cluster);
    if (isEnd(next)) return Status::success();
    cluster = next;
  }
}

std::vector<std::uint32_t> FatTable::findFree(std::size_t count) const {
  std::vector<std::uint32_t> found;
  const std::uint32_t last = geometry_.lastCluster();
  // append() may leave the hint one past the last cluster.
  if (hint_ < 2 || hint_ > last) hint_ = 2;
  std::uint32_t cluster = hint_;
  // One full circle at most, so a full disk gives fewer clusters than asked for, or none.
  for (std::uint32_t seen = 0; seen < geometry_.clusterCount && found.size() < count; ++seen) {
    if (get(cluster) == 0) found.push_back(cluster);
    cluster = cluster == last ? 2 : cluster + 1;
  }
  return found;
}

void FatTable::append(std::uint32_t tail, std::span<const std::uint32_t> clusters) {
  for (const std::uint32_t cluster : clusters) {
    // With tail 5 and clusters 8 and 9, entry 5 becomes 8, entry 8 becomes 9, and 9 gets the end
    // mark below.
    if (tail != 0) set(tail, cluster);
    tail = cluster;
  }
  if (tail != 0) set(tail, endMark_);
  if (!clusters.empty()) hint_ = clusters.back() + 1;
}

void FatTable::endAt(std::uint32_t cluster) {
  set(cluster, endMark_);
}

void FatTable::release(std::span<const std::uint32_t> clusters) {
  for (const std::uint32_t cluster : clusters) set(cluster, 0);
}

Status FatTable::flush(FatImage& image) {
  if (changedSectors_.empty()) return Status::success();
  // Sorted, the sectors 7, 3, 4 make two runs: 3 to 4, and 7.
  std::sort(changedSectors_.begin(), changedSectors_.end());
  const std::uint32_t sectorBytes = geometry_.bytesPerSector;
  for (std::size_t i = 0; i < changedSectors_.size();) {
    // Neighbouring changed sectors go out together.
    const std::uint32_t first = changedSectors_[i];
    std::size_t next = i + 1;
    while (next < changedSectors_.size() &&
           changedSectors_[next] == changedSectors_[next - 1] + 1) {
      ++next;
    }
    const std::uint32_t count = changedSectors_[next - 1] - first + 1;
    const std::span<const std::uint8_t> run(bytes_.data() + std::size_t{first} * sectorBytes,
                                            std::size_t{count} * sectorBytes);
    for (std::uint32_t copy = 0; copy < geometry_.fatCount; ++copy) {
      const std::uint64_t at = geometry_.fatOffset(copy) + std::uint64_t{first} * sectorBytes;
      // What failed stays marked, and so does all that follows it, for the
      // next flush to write again.
      if (Status s = image.write(at, run, Area::fat); !s.ok()) {
        // Only runs that reached every copy are dropped, so a run that failed on the second copy
        // goes to the first again as well.
        changedSectors_.erase(changedSectors_.begin(),
                              changedSectors_.begin() + static_cast<std::ptrdiff_t>(i));
        return s;
      }
    }
    for (std::size_t k = i; k < next; ++k) changed_[changedSectors_[k]] = false;
    i = next;
  }
  changedSectors_.clear();
  return Status::success();
}

}  // namespace pc::kernel
