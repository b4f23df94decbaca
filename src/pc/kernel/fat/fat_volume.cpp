// A mounted volume and its directories: the walk to an entry, the entries'
// slots, and the requests that make, change and remove entries.

#include "pc/kernel/fat/fat_volume.h"

#include <algorithm>

#include "pc/kernel/dos_errors.h"

namespace pc::kernel {

namespace {

// The directory bit stays out, since it says what an entry is; setAttributes() carries it over
// from the entry itself.
constexpr std::uint8_t kChangeableAttributes =
    attr::readOnly | attr::hidden | attr::system | attr::archive;

}  // namespace

FatVolume::FatVolume(std::shared_ptr<FatImage> image, const VolumeLocation& location,
                     std::uint64_t volumeId)
    : image_(std::move(image)), geometry_(location.geometry), volumeId_(volumeId) {
  // A new image has an empty range and refuses every checked transfer, so the volume must be set
  // before load() reads the FAT.
  image_->setVolume(location.offset, geometry_.volumeBytes());
}

Status FatVolume::load() {
  if (Status s = table_.load(*image_, geometry_); !s.ok()) return s;
  // An unsound FAT does not fail the mount: the volume can still be read, and protectedDisk()
  // turns changes away. On an image that cannot be written the check is skipped, as
  // protectedDisk() refuses there before it looks at sound_.
  sound_ = !image_->writable() || chainsAreSound();
  return Status::success();
}

DiskFigures FatVolume::figures() const {
  // Clusters above 32 KiB are reported as more clusters of 32 KiB, so the
  // products a program forms from the figures stay below 2 GiB.
  std::uint32_t sectors = geometry_.sectorsPerCluster;
  std::uint32_t total = geometry_.clusterCount;
  std::uint32_t free = table_.freeCount();
  // A cluster of 128 sectors of 512 bytes is 64 KiB; one turn makes it 64 sectors and doubles both
  // counts, which keeps the byte totals the same.
  while (sectors > 1 && sectors * geometry_.bytesPerSector > 32768) {
    sectors /= 2;
    total *= 2;
    free *= 2;
  }
  DiskFigures f;
  f.sectorsPerCluster = static_cast<std::uint16_t>(sectors);
  f.bytesPerSector = static_cast<std::uint16_t>(geometry_.bytesPerSector);
  // The doubled counts may outgrow the 16-bit field: 40000 clusters become 80000 and are reported
  // as 65535 instead of wrapping round.
  f.totalClusters = static_cast<std::uint16_t>(std::min<std::uint32_t>(total, 0xFFFF));
  f.freeClusters = static_cast<std::uint16_t>(std::min<std::uint32_t>(free, 0xFFFF));
  return f;
}

Status FatVolume::protectedDisk(Area area) const {
  if (!image_->writable()) return Status::writeProtected(area);
  // DOS itself meets a FAT it cannot trust with a general failure.
  if (!sound_) return Status::deviceError(device::generalFailure, Area::fat, Transfer::write);
  return Status::success();
}

// Turns a directory into one flat list of entries, each with its volume offset, so that callers
// can write an entry back without knowing its cluster. The list runs on past the end mark:
// searches must stop there themselves, while freeSlot() needs to see what lies behind it.
Status FatVolume::readDirectory(const Directory& directory, std::vector<Slot>& slots) const {
  slots.clear();
  std::vector<std::uint8_t> bytes;
  auto collect = [&](std::uint64_t offset) {
    for (std::size_t at = 0; at + 32 <= bytes.size(); at += 32) {
      Slot slot;
      slot.offset = offset + at;
      std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(at), 32, slot.entry.bytes.begin());
      slots.push_back(slot);
    }
  };
  if (directory.root) {
    bytes.resize(std::size_t{geometry_.rootEntries} * 32);
    if (Status s = image_->read(geometry_.rootOffset(), bytes, Area::directory); !s.ok()) return s;
    collect(geometry_.rootOffset());
  } else {
    bytes.resize(geometry_.clusterBytes());
    for (const std::uint32_t cluster : directory.clusters) {
      const std::uint64_t offset = geometry_.clusterOffset(cluster);
      if (Status s = image_->read(offset, bytes, Area::directory); !s.ok()) return s;
      collect(offset);
    }
  }
  // The entry of an open file lives in its node and may differ from the disk until writeNode()
  // puts it there, so the node's version replaces what was read.
  if (!nodes_.empty()) {
    for (Slot& slot : slots) {
      if (auto node = openNode(slot.offset)) slot.entry = node->entry;
    }
  }
  return Status::success();
}

Status FatVolume::openDirectory(const FatDirEntry& entry, Directory& directory) const {
  directory.root = false;
  // Without a first cluster there is no place where the directory's entries could stand.
  if (entry.firstCluster() == 0) return damaged(Area::directory);
  if (Status s = table_.chain(entry.firstCluster(), directory.clusters, Area::directory); !s.ok()) {
    return s;
  }
  // This bounds the work of each later readDirectory(), which reads every cluster of the chain.
  // The product is formed in 64 bits, so it cannot wrap.
  if (directory.clusters.size() * std::uint64_t{geometry_.clusterBytes()} > kMaxDirectoryBytes) {
    return damaged(Area::directory);
  }
  return Status::success();
}

namespace {

// Whether an entry can be found by name. The end mark is not tested here, so callers check for it
// first.
bool isNamed(const FatDirEntry& entry) {
  return !entry.isDeleted() && !entry.isLongNamePart() && !entry.isVolumeLabel();
}

}  // namespace

// Follows the first `depth` names of the path, one directory per turn, beginning at the root. With
// depth 0 nothing is read and the root is the answer.
Status FatVolume::walk(const Path& path, std::size_t depth, Directory& directory) const {
  directory = Directory{};
  std::vector<Slot> slots;
  for (std::size_t i = 0; i < depth; ++i) {
    if (Status s = readDirectory(directory, slots); !s.ok()) return s;
    const FcbName name = toFcb(path[i]);
    const Slot* match = nullptr;
    for (const Slot& slot : slots) {
      // Bytes behind the end mark may still look like entries, but they do not count.
      if (slot.entry.isEnd()) break;
      if (isNamed(slot.entry) && slot.entry.fcbName() == name) {
        match = &slot;
        break;
      }
    }
    // A file in the middle of a path is refused like a missing name, since neither can be walked
    // through.
    if (match == nullptr || !match->entry.isDirectory()) {
      return Status::refused(error::pathNotFound);
    }
    // `match` points into `slots`, which the next turn refills, so it has to be used up here.
    if (Status s = openDirectory(match->entry, directory); !s.ok()) return s;
  }
  return Status::success();
}

// Finds the parent directory and then the last name in it. Success with `found` unset means that
// the parent exists and the name does not, which lets create() and makeDirectory() go on. The path
// must not be empty, or the depth would wrap below zero; callers deal with the root first.
Status FatVolume::lookup(const Path& path, Lookup& result) const {
  result = Lookup{};
  if (Status s = walk(path, path.size() - 1, result.parent); !s.ok()) return s;
  // The whole list stays in the result, because freeSlot() and longNameOf() look at the entries
  // around the one found.
  if (Status s = readDirectory(result.parent, result.slots); !s.ok()) return s;
  const FcbName name = toFcb(path.back());
  for (std::size_t i = 0; i < result.slots.size(); ++i) {
    const FatDirEntry& entry = result.slots[i].entry;
    if (entry.isEnd()) break;
    if (isNamed(entry) && entry.fcbName() == name) {
      result.found = i;
      break;
    }
  }
  return Status::success();
}

// Finds a place for one new entry, enlarging a subdirectory if it must. The slot is not reserved:
// it stays free until the caller writes its entry there.
Status FatVolume::freeSlot(Lookup& where, std::uint64_t& offset) {
  for (std::size_t i = 0; i < where.slots.size(); ++i) {
    if (!where.slots[i].entry.isFree()) continue;
    offset = where.slots[i].offset;
    // Taking the end mark moves it one slot on; whatever lies past it must
    // not come into view.
    if (where.slots[i].entry.isEnd() && i + 1 < where.slots.size() &&
        !where.slots[i + 1].entry.isEnd()) {
      // The next slot becomes the end mark before the caller fills this one. If that later write
      // fails, the old mark still ends the directory.
      if (Status s = writeEntry(where.slots[i + 1].offset, FatDirEntry{}); !s.ok()) return s;
    }
    return Status::success();
  }
  // The root is as large as it was made; a subdirectory takes one more
  // cluster, zeroed before it joins the chain.
  if (where.parent.root) return Status::refused(error::cannotMake);
  const std::uint64_t clusterBytes = geometry_.clusterBytes();
  if ((where.parent.clusters.size() + 1) * clusterBytes > kMaxDirectoryBytes) {
    return Status::refused(error::cannotMake);
  }
  const std::vector<std::uint32_t> fresh = table_.findFree(1);
  if (fresh.empty()) return Status::refused(error::cannotMake);
  const std::uint64_t at = geometry_.clusterOffset(fresh[0]);
  // A failure here leaves the FAT as it was, since findFree() has taken nothing yet.
  if (Status s = image_->zero(at, clusterBytes, Area::directory); !s.ok()) return s;
  // The parent has a last cluster to append to, because openDirectory() accepts only chains of at
  // least one.
  table_.append(where.parent.clusters.back(), fresh);
  if (Status s = table_.flush(*image_); !s.ok()) {
    // Memory goes back to the old chain: the new cluster is free again and the parent ends where
    // it did. The sectors stay marked, so the next flush also puts right any copy that already
    // received the longer chain.
    table_.release(fresh);
    table_.endAt(where.parent.clusters.back());
    return s;
  }
  where.parent.clusters.push_back(fresh[0]);
  // The rest of the zeroed cluster serves as the end mark behind the new entry.
  offset = at;
  return Status::success();
}

// Whatever the FAT in memory holds that the disk does not yet, left by a
// request whose FAT could not be written, goes out before any entry, so that
// no entry on the disk names a cluster that the FAT there does not hold.
Status FatVolume::writeEntry(std::uint64_t offset, const FatDirEntry& entry) {
  if (Status s = table_.flush(*image_); !s.ok()) return s;
  if (Status s = image_->write(offset, entry.bytes, Area::directory); !s.ok()) return s;
  // An open file must learn of the change, or its next writeNode() would put the old entry back.
  if (auto node = openNode(offset)) node->entry = entry;
  return Status::success();
}

// The parts of the long name of the entry at `index`, in the order they
// stand, if the slots before it hold one that is whole and names it.
std::vector<FatVolume::Slot> FatVolume::longNameOf(const std::vector<Slot>& slots,
                                                   std::size_t index) {
  const std::uint8_t checksum = slots[index].entry.shortNameChecksum();
  std::vector<Slot> parts;
  // The parts stand in reverse, with part 1 right before the entry. For an entry in slot 5 with a
  // name of two parts, slot 4 must have ordinal 1 and slot 3 ordinal 2 with the last-part mark.
  // Each part goes to the front of the list, which restores disk order.
  for (std::size_t i = index; i-- > 0;) {
    const FatDirEntry& part = slots[i].entry;
    if (part.isDeleted() || !part.isLongNamePart() || part.longNameChecksum() != checksum ||
        part.longNameOrdinal() != parts.size() + 1) {
      return {};
    }
    parts.insert(parts.begin(), slots[i]);
    if (part.isLastLongNamePart()) return parts;
  }
  // The start of the directory was reached before a last part, so the name is not whole.
  return {};
}

// Entries in the order given, each run of neighbouring ones in one write,
// so that a long name and its entry change together.
Status FatVolume::writeEntries(const std::vector<Slot>& slots) {
  if (Status s = table_.flush(*image_); !s.ok()) return s;
  std::vector<std::uint8_t> run;
  for (std::size_t i = 0; i < slots.size(); ++i) {
    run.insert(run.end(), slots[i].entry.bytes.begin(), slots[i].entry.bytes.end());
    if (i + 1 < slots.size() && slots[i + 1].offset == slots[i].offset + 32) continue;
    // The run ends with this slot, so its start is counted back: three entries of which the last
    // is at 160 start at 160 + 32 - 96 = 96.
    const std::uint64_t start = slots[i].offset + 32 - run.size();
    if (Status s = image_->write(start, run, Area::directory); !s.ok()) return s;
    run.clear();
  }
  // Open nodes are updated only once every run is written; after a failure they keep their old
  // entries.
  for (const Slot& slot : slots) {
    if (auto node = openNode(slot.offset)) node->entry = slot.entry;
  }
  return Status::success();
}

Status FatVolume::writeNode(FatNode& node) {
  if (Status s = table_.flush(*image_); !s.ok()) return s;
  return image_->write(node.entryOffset, node.entry.bytes, Area::directory);
}

// nodes_ holds weak references, so the result is null for a file never opened and for one whose
// last user has let go. A node returned stays alive as long as the caller holds it.
std::shared_ptr<FatNode> FatVolume::openNode(std::uint64_t entryOffset) const {
  const auto it = nodes_.find(entryOffset);
  return it == nodes_.end() ? nullptr : it->second.lock();
}

// Registers a new node for a slot. Callers make sure first that the slot has no live node, since
// two nodes for one entry would each keep their own size and chain.
std::shared_ptr<FatNode> FatVolume::sharedNode(const Slot& slot,
                                               std::vector<std::uint32_t> clusters) {
  // Nodes that died are swept out here, so the map does not grow with every file ever opened.
  std::erase_if(nodes_, [](const auto& item) { return item.second.expired(); });
  auto node = std::make_shared<FatNode>();
  node->entryOffset = slot.offset;
  node->entry = slot.entry;
  node->clusters = std::move(clusters);
  node->clustersOnImage = node->clusters.size();
  nodes_[slot.offset] = node;
  return node;
}

DirEntry FatVolume::describe(const Slot& slot, const std::string& name) const {
  DirEntry entry;
  entry.name = name;
  entry.attributes = slot.entry.attributes();
  entry.stamp = slot.entry.stamp();
  entry.size = slot.entry.isDirectory() ? 0 : slot.entry.size();
  // The offset of its slot identifies an entry within the volume, whatever its name.
  entry.id = {volumeId_, slot.offset};
  return entry;
}

Status FatVolume::list(const Path& directory, std::vector<DirEntry>& entries) {
  entries.clear();
  Directory dir;
  if (Status s = walk(directory, directory.size(), dir); !s.ok()) return s;
  std::vector<Slot> slots;
  if (Status s = readDirectory(dir, slots); !s.ok()) return s;
  for (const Slot& slot : slots) {
    if (slot.entry.isEnd()) break;
    if (slot.entry.isDeleted() || slot.entry.isLongNamePart()) continue;
    // A label means something in the root only; elsewhere it is passed over.
    if (slot.entry.isVolumeLabel() && !dir.root) continue;
    // An entry whose name has no DOS form is left out without failing the listing.
    if (auto name = slot.entry.dosName()) entries.push_back(describe(slot, *name));
  }
  return Status::success();
}

Status FatVolume::stat(const Path& path, DirEntry& entry) {
  if (path.empty()) {
    // The root has no entry of its own, so one is made up. Its id uses offset 0, the start of the
    // volume, where no directory entry stands.
    entry = DirEntry{};
    entry.attributes = attr::directory;
    entry.id = {volumeId_, 0};
    return Status::success();
  }
  Lookup where;
  if (Status s = lookup(path, where); !s.ok()) return s;
  if (!where.found) return Status::refused(error::fileNotFound);
  entry = describe(where.slots[*where.found], path.back());
  return Status::success();
}

Status FatVolume::makeDirectory(const Path& path, Stamp now) {
  if (path.empty()) return Status::refused(error::accessDenied);
  Lookup where;
  if (Status s = lookup(path, where); !s.ok()) return s;
  if (where.found) return Status::refused(error::accessDenied);
  if (Status s = protectedDisk(Area::directory); !s.ok()) return s;
  std::uint64_t offset = 0;
  // This must come before the search for the new directory's own cluster. freeSlot() may take a
  // cluster to enlarge the parent, and findFree() reserves nothing, so a cluster chosen earlier
  // could be handed out twice.
  if (Status s = freeSlot(where, offset); !s.ok()) return s;
  const std::vector<std::uint32_t> fresh = table_.findFree(1);
  if (fresh.empty()) return Status::refused(error::cannotMake);

  const std::uint32_t self = fresh[0];
  // By the FAT convention, \"..\" holds 0 when the parent is the root, which has no cluster number
  // here.
  const std::uint32_t parent = where.parent.root ? 0 : where.parent.clusters[0];
  std::vector<std::uint8_t> content(geometry_.clusterBytes(), 0);
  const FatDirEntry dot = FatDirEntry::make(toFcb("."), attr::directory, now, self);
  const FatDirEntry dotDot = FatDirEntry::make(toFcb(".."), attr::directory, now, parent);
  std::copy(dot.bytes.begin(), dot.bytes.end(), content.begin());
  std::copy(dotDot.bytes.begin(), dotDot.bytes.end(), content.begin() + 32);
  // The order is content, FAT, entry: a failure at any step leaves no entry that names an
  // unwritten directory.
  if (Status s = image_->write(geometry_.clusterOffset(self), content, Area::directory); !s.ok()) {
    return s;
  }
  // Tail 0 starts a new chain, so the single cluster just gets the end mark.
  table_.append(0, fresh);
  if (Status s = table_.flush(*image_); !s.ok()) {
    table_.release(fresh);
    return s;
  }
  return writeEntry(offset, FatDirEntry::make(toFcb(path.back()), attr::directory, now, self));
}

Status FatVolume::open(const Path& path, std::shared_ptr<FatNode>& node, DirEntry& entry) {
  if (path.empty()) return Status::refused(error::accessDenied);
  Lookup where;
  if (Status s = lookup(path, where); !s.ok()) return s;
  if (!where.found) return Status::refused(error::fileNotFound);
  const Slot& slot = where.slots[*where.found];
  if (slot.entry.isDirectory()) return Status::refused(error::accessDenied);
  entry = describe(slot, path.back());
  // A second open shares the first one's node, so both work on one size and one chain, which was
  // checked at the first open. When no node is live, the assignment also clears whatever the
  // caller passed in.
  if ((node = openNode(slot.offset))) return Status::success();

  std::vector<std::uint32_t> clusters;
  const std::uint32_t size = slot.entry.size();
  // First cluster 0 means a file without data; `clusters` then stays empty, and any size but 0
  // counts as damage below.
  if (slot.entry.firstCluster() != 0) {
    if (Status s = table_.chain(slot.entry.firstCluster(), clusters, Area::fat); !s.ok()) return s;
  }
  // A size the chain cannot hold would send reads off the end of it.
  if (clusters.size() < geometry_.clustersFor(size)) return damaged(Area::fat);
  // A chain longer than the size needs is accepted and kept whole in the node.
  node = sharedNode(slot, std::move(clusters));
  return Status::success();
}

// Makes an empty file, or empties the one already there in its own slot, and leaves it open in
// `node`. An existing file takes the new attributes and time.
Status FatVolume::create(const Path& path, std::uint8_t attributes, Stamp now,
                         std::shared_ptr<FatNode>& node, DirEntry& entry) {
  if (path.empty()) return Status::refused(error::accessDenied);
  Lookup where;
  if (Status s = lookup(path, where); !s.ok()) return s;
  // These bits are dropped so that a file made here cannot pass for a directory or a device.
  attributes &= static_cast<std::uint8_t>(~(attr::directory | attr::device));
  Slot slot;
  if (where.found) {
    slot = where.slots[*where.found];
    const std::uint8_t old = slot.entry.attributes();
    if (old & (attr::directory | attr::readOnly)) return Status::refused(error::accessDenied);
    // The node of an open file lists the clusters that would be freed below.
    if (openNode(slot.offset)) return Status::refused(error::accessDenied);
    if (Status s = protectedDisk(Area::directory); !s.ok()) return s;
    // The entry lets go of its clusters before they are freed, so no entry
    // ever names a free cluster. A chain that cannot be followed is left
    // where it is rather than freed on a guess.
    std::vector<std::uint32_t> old_clusters;
    // The chain has to be collected now, while the entry still says where it starts.
    const bool freeable = slot.entry.firstCluster() != 0 &&
                          table_.chain(slot.entry.firstCluster(), old_clusters, Area::fat).ok();
    slot.entry.setAttributes(attributes);
    slot.entry.setStamp(now);
    slot.entry.setFirstCluster(0);
    slot.entry.setSize(0);
    if (Status s = writeEntry(slot.offset, slot.entry); !s.ok()) return s;
    // Should this flush fail, the entry on the disk is already empty, so the disk at worst shows
    // clusters in use that this file no longer names.
    if (freeable) {
      table_.release(old_clusters);
      if (Status s = table_.flush(*image_); !s.ok()) return s;
    }
  } else {
    if (Status s = protectedDisk(Area::directory); !s.ok()) return s;
    if (Status s = freeSlot(where, slot.offset); !s.ok()) return s;
    // A new file owns no cluster; its entry starts with first cluster 0.
    slot.entry = FatDirEntry::make(toFcb(path.back()), attributes, now, 0);
    if (Status s = writeEntry(slot.offset, slot.entry); !s.ok()) return s;
  }
  node = sharedNode(slot, {});
  entry = describe(slot, path.back());
  return Status::success();
}

Status FatVolume::remove(const Path& path) {
  if (path.empty()) return Status::refused(error::accessDenied);
  Lookup where;
  if (Status s = lookup(path, where); !s.ok()) return s;
  if (!where.found) return Status::refused(error::fileNotFound);
  Slot slot = where.slots[*where.found];
  // Read-only files must lose that attribute through setAttributes() before they can be removed.
  if (slot.entry.attributes() & (attr::directory | attr::readOnly)) {
    return Status::refused(error::accessDenied);
  }
  if (openNode(slot.offset)) return Status::refused(error::accessDenied);
  if (Status s = protectedDisk(Area::directory); !s.ok()) return s;
  std::vector<std::uint32_t> clusters;
  const bool freeable = slot.entry.firstCluster() != 0 &&
                        table_.chain(slot.entry.firstCluster(), clusters, Area::fat).ok();
  // A long name that another system gave the file goes with it: parts of
  // a name that belong to no file are damage to every checker.
  std::vector<Slot> gone = longNameOf(where.slots, *where.found);
  // The file's own entry goes last, right behind its name parts, so writeEntries() can mark them
  // all in a single transfer.
  gone.push_back(slot);
  // Only the first byte changes; the rest of each entry stays on the disk as it was.
  for (Slot& each : gone) each.entry.bytes[0] = FatDirEntry::kDeleted;
  if (Status s = writeEntries(gone); !s.ok()) return s;
  // If the chain could not be followed, the entry is gone but its clusters stay marked as used,
  // since freeing part of a damaged chain might hit another file.
  if (!freeable) return Status::success();
  // The clusters are freed only after the entry is gone, so none can be given out again while a
  // name on the disk still leads to it.
  table_.release(clusters);
  return table_.flush(*image_);
}

Status FatVolume::setAttributes(const Path& path, std::uint8_t attributes) {
  if (path.empty()) return Status::refused(error::accessDenied);
  Lookup where;
  if (Status s = lookup(path, where); !s.ok()) return s;
  if (!where.found) return Status::refused(error::fileNotFound);
  Slot slot = where.slots[*where.found];
  if (Status s = protectedDisk(Area::directory); !s.ok()) return s;
  // Bits outside the changeable set are ignored, not refused: a directory (0x10) given hidden
  // (0x02) becomes 0x12, and a file asked to become a directory stays a file.
  const std::uint8_t kept = slot.entry.attributes() & attr::directory;
  slot.entry.setAttributes(static_cast<std::uint8_t>(kept | (attributes & kChangeableAttributes)));
  // This also works on an open file, because writeEntry() passes the new entry on to its node.
  return writeEntry(slot.offset, slot.entry);
}

}  // namespace pc::kernel
