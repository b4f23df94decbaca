// The data of a volume's files: reads, writes that grow a file cluster by
// cluster, cuts and extensions, and the commit of what a file holds back.

#include "pc/kernel/fat/fat_volume.h"

#include <algorithm>

#include "pc/kernel/dos_errors.h"

namespace pc::kernel {

namespace {

// Calls `visit(volumeOffset, bytes, done)` for each run of neighbouring
// clusters that the byte range [from, from + length) of a file covers.
template <typename Visit>
Status forRuns(const FatGeometry& g, const std::vector<std::uint32_t>& clusters, std::uint64_t from,
               std::uint64_t length, Visit visit) {
  const std::uint64_t clusterBytes = g.clusterBytes();
  std::uint64_t done = 0;
  while (done < length) {
    const std::uint64_t at = from + done;
    const auto first = static_cast<std::size_t>(at / clusterBytes);
    if (first >= clusters.size()) return damaged(Area::data);
    const std::uint64_t within = at % clusterBytes;
    std::uint64_t run = clusterBytes - within;
    for (std::size_t next = first + 1;
         run < length - done && next < clusters.size() && clusters[next] == clusters[next - 1] + 1;
         ++next) {
      run += clusterBytes;
    }
    run = std::min(run, length - done);
    if (Status s = visit(g.clusterOffset(clusters[first]) + within, run, done); !s.ok()) return s;
    done += run;
  }
  return Status::success();
}

// The part of a buffer that one run of clusters reads or fills; forRuns
// keeps both within the buffer, whose size a size_t holds.
template <typename Byte>
std::span<Byte> piece(std::span<Byte> buffer, std::uint64_t done, std::uint64_t length) {
  return buffer.subspan(static_cast<std::size_t>(done), static_cast<std::size_t>(length));
}

}  // namespace

Status FatVolume::read(const FatNode& node, std::uint32_t position,
                       std::span<std::uint8_t> buffer) {
  return forRuns(geometry_, node.clusters, position, buffer.size(),
                 [&](std::uint64_t at, std::uint64_t length, std::uint64_t done) {
                   return image_->read(at, piece(buffer, done, length), Area::data);
                 });
}

Status FatVolume::writeRuns(const std::vector<std::uint32_t>& clusters, std::uint64_t from,
                            std::span<const std::uint8_t> data) {
  return forRuns(geometry_, clusters, from, data.size(),
                 [&](std::uint64_t at, std::uint64_t length, std::uint64_t done) {
                   return image_->write(at, piece(data, done, length), Area::data);
                 });
}

Status FatVolume::zeroRuns(const std::vector<std::uint32_t>& clusters, std::uint64_t from,
                           std::uint64_t length) {
  return forRuns(geometry_, clusters, from, length,
                 [&](std::uint64_t at, std::uint64_t run, std::uint64_t) {
                   return image_->zero(at, run, Area::data);
                 });
}

// Adds free clusters to the node so that they cover `end` bytes, or as much
// of it as the free clusters allow when a shortfall is taken. They are not
// yet taken in the FAT: the caller writes into them first.
Status FatVolume::grow(FatNode& node, std::uint64_t end, Shortfall shortfall,
                       std::uint64_t& reached) {
  const std::uint64_t clusterBytes = geometry_.clusterBytes();
  const std::uint64_t have = node.clusters.size();
  const std::uint64_t want = geometry_.clustersFor(end);
  reached = end;
  if (want <= have) return Status::success();
  std::vector<std::uint32_t> fresh = table_.findFree(static_cast<std::size_t>(want - have));
  if (fresh.size() < want - have) {
    if (shortfall == Shortfall::refused) return Status::refused(error::accessDenied);
    reached = (have + fresh.size()) * clusterBytes;
  }
  node.clusters.insert(node.clusters.end(), fresh.begin(), fresh.end());
  return Status::success();
}

Status FatVolume::write(FatNode& node, std::uint32_t position, std::span<const std::uint8_t> data,
                        Stamp now, std::uint32_t& count) {
  count = 0;
  if (Status s = protectedDisk(Area::data); !s.ok()) return s;
  const std::uint64_t end =
      std::min<std::uint64_t>(std::uint64_t{position} + data.size(), kMaxDosFileSize);
  if (end <= position) return Status::success();
  const std::size_t had = node.clusters.size();
  const std::uint32_t size = node.entry.size();
  std::uint64_t reached = 0;
  grow(node, end, Shortfall::taken, reached);
  auto undo = [&] { node.clusters.resize(had); };
  if (reached <= position) {
    undo();
    return Status::success();
  }
  // Fresh clusters that the write will not reach are not taken; those the
  // file already had stay, as a write that ends inside the file leaves the
  // rest of it where it was.
  node.clusters.resize(
      std::max<std::size_t>(had, static_cast<std::size_t>(geometry_.clustersFor(reached))));
  if (position > size) {
    if (Status s = zeroRuns(node.clusters, size, position - size); !s.ok()) {
      undo();
      return s;
    }
  }
  const auto written = static_cast<std::size_t>(reached - position);
  if (Status s = writeRuns(node.clusters, position, data.first(written)); !s.ok()) {
    undo();
    return s;
  }
  linkGrown(node, had);
  node.entry.setSize(static_cast<std::uint32_t>(std::max<std::uint64_t>(size, reached)));
  node.entry.setAttributes(node.entry.attributes() | attr::archive);
  node.entry.setStamp(now);
  node.entryChanged = true;
  count = static_cast<std::uint32_t>(written);
  return Status::success();
}

// Clusters that a node gained beyond its first `had` join its chain in the
// FAT in memory; the image's FAT takes them when the node is committed.
void FatVolume::linkGrown(FatNode& node, std::size_t had) {
  if (node.clusters.size() <= had) return;
  const std::vector<std::uint32_t> fresh(node.clusters.begin() + static_cast<std::ptrdiff_t>(had),
                                         node.clusters.end());
  table_.append(had == 0 ? 0 : node.clusters[had - 1], fresh);
  if (had == 0) node.entry.setFirstCluster(node.clusters[0]);
}

Status FatVolume::commit(FatNode& node, std::optional<Stamp> stamp) {
  if (stamp) {
    if (Status s = protectedDisk(Area::directory); !s.ok()) return s;
    node.entry.setStamp(*stamp);
    node.entryChanged = true;
  }
  if (!node.entryChanged && node.clusters.size() == node.clustersOnImage) return image_->flush();
  // The FAT goes out before the entry (writeNode), and the data gathered
  // for the image before the FAT.
  if (Status s = writeNode(node); !s.ok()) return s;
  node.clustersOnImage = node.clusters.size();
  node.entryChanged = false;
  return Status::success();
}

// A FAT that cannot be written takes back the clusters it would have
// named, so that the node is as the image has it: a close that fails for
// good never leaves clusters taken in memory that no entry will name.
void FatVolume::giveBack(FatNode& node) {
  const std::size_t kept = std::min(node.clustersOnImage, node.clusters.size());
  if (node.clusters.size() > kept) {
    const std::vector<std::uint32_t> fresh(
        node.clusters.begin() + static_cast<std::ptrdiff_t>(kept), node.clusters.end());
    table_.release(fresh);
    if (kept > 0) table_.endAt(node.clusters[kept - 1]);
    node.clusters.resize(kept);
  }
  const std::uint64_t held = kept * std::uint64_t{geometry_.clusterBytes()};
  if (node.entry.size() > held) node.entry.setSize(static_cast<std::uint32_t>(held));
  if (kept == 0) node.entry.setFirstCluster(0);
}

Status FatVolume::resize(FatNode& node, std::uint32_t size, Stamp now) {
  if (Status s = protectedDisk(Area::data); !s.ok()) return s;
  // What the file holds back goes first, so the cut or the extension starts
  // from a file that the image has as it is.
  if (Status s = commit(node, std::nullopt); !s.ok()) return s;
  const std::uint32_t old = node.entry.size();
  const auto keep = static_cast<std::size_t>(geometry_.clustersFor(size));
  node.entry.setAttributes(node.entry.attributes() | attr::archive);
  node.entry.setStamp(now);
  if (size <= old) {
    // The entry is shortened first: a chain longer than its file is a
    // smaller fault than a file longer than its chain.
    std::vector<std::uint32_t> cut;
    if (keep < node.clusters.size()) {
      cut.assign(node.clusters.begin() + static_cast<std::ptrdiff_t>(keep), node.clusters.end());
    }
    node.entry.setSize(size);
    if (keep == 0) node.entry.setFirstCluster(0);
    node.entryChanged = true;
    if (Status s = writeNode(node); !s.ok()) return s;
    node.entryChanged = false;
    if (cut.empty()) return Status::success();
    node.clusters.resize(keep);
    node.clustersOnImage = keep;
    if (keep > 0) table_.endAt(node.clusters.back());
    table_.release(cut);
    return table_.flush(*image_);
  }
  const std::size_t had = node.clusters.size();
  std::uint64_t reached = 0;
  if (Status s = grow(node, size, Shortfall::refused, reached); !s.ok()) return s;
  if (Status s = zeroRuns(node.clusters, old, size - old); !s.ok()) {
    node.clusters.resize(had);
    return s;
  }
  linkGrown(node, had);
  node.entry.setSize(size);
  node.entryChanged = true;
  // All or nothing: an extension the image cannot take is given back.
  if (Status s = commit(node, std::nullopt); !s.ok()) {
    giveBack(node);
    node.entry.setSize(old);
    return s;
  }
  return Status::success();
}

}  // namespace pc::kernel
