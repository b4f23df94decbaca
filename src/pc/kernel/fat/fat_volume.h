#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "pc/kernel/drive.h"
#include "pc/kernel/fat/fat_dir_entry.h"
#include "pc/kernel/fat/fat_geometry.h"
#include "pc/kernel/fat/fat_image.h"
#include "pc/kernel/fat/fat_table.h"

// A mounted FAT12 or FAT16 volume: its directories and files. A change to a
// directory (an entry made, changed or removed, a directory grown) is on the
// image before the call returns. A file being written keeps its new chain
// and its entry in memory, as DOS kept them in its buffers, until they must
// be on the image: when the file is committed, at its close and before it is
// cut or extended. Then the data goes first, then both FAT copies, then the
// directory entry with its size and first cluster in one write; and before
// any entry is written, the FAT goes out, so no entry on the image ever
// names a cluster that the FAT there does not hold. A run cut off at any
// moment, even by SIGKILL, leaves a volume that checks clean but for
// clusters of the file being written that no entry names yet.
namespace pc::kernel {

// An open file's entry and clusters, shared by every handle open on it so
// that what one handle writes, the others see.
struct FatNode {
  std::uint64_t entryOffset = 0;  // of the directory entry, in the volume
  FatDirEntry entry;              // as the file is now, which the image may not hold yet
  std::vector<std::uint32_t> clusters;
  // How many of the clusters the FAT on the image holds for the file, and
  // whether the entry differs from the image's.
  std::size_t clustersOnImage = 0;
  bool entryChanged = false;
};

// Structures that point where the volume has nothing read as a sector that
// is not there: the nearest thing a real drive would report.
inline Status damaged(Area area) {
  return Status::deviceError(device::sectorNotFound, area, Transfer::read);
}

class FatVolume {
 public:
  FatVolume(std::shared_ptr<FatImage> image, const VolumeLocation& location,
            std::uint64_t volumeId);
  // Reads the FAT. Until it succeeds the volume must not be used.
  Status load();

  const FatGeometry& geometry() const { return geometry_; }
  bool writable() const { return image_->writable(); }

  DiskFigures figures() const;
  Status list(const Path& directory, std::vector<DirEntry>& entries);
  Status stat(const Path& path, DirEntry& entry);
  Status makeDirectory(const Path& path, Stamp now);
  Status open(const Path& path, std::shared_ptr<FatNode>& node, DirEntry& entry);
  Status create(const Path& path, std::uint8_t attributes, Stamp now,
                std::shared_ptr<FatNode>& node, DirEntry& entry);
  Status remove(const Path& path);
  Status setAttributes(const Path& path, std::uint8_t attributes);

  // File data. `read` stays inside the file's size; `write` grows the file
  // as far as the free clusters allow and reports how much it wrote, the
  // new chain and size kept in memory; `resize` cuts the file or extends it
  // with zeros, all or nothing, and is on the image when it returns.
  Status read(const FatNode& node, std::uint32_t position, std::span<std::uint8_t> buffer);
  Status write(FatNode& node, std::uint32_t position, std::span<const std::uint8_t> data, Stamp now,
               std::uint32_t& count);
  Status resize(FatNode& node, std::uint32_t size, Stamp now);
  // Puts what the file holds back on the image: its data, the FAT, then its
  // entry, with `stamp` when given. A failure leaves it held, for a retry;
  // giveBack() then lets go of the clusters that the image's FAT does not
  // hold, for a file that will not be committed.
  Status commit(FatNode& node, std::optional<Stamp> stamp);
  void giveBack(FatNode& node);

 private:
  struct Directory {
    bool root = true;
    std::vector<std::uint32_t> clusters;  // of a subdirectory
  };
  struct Slot {
    std::uint64_t offset = 0;
    FatDirEntry entry;
  };
  struct Lookup {
    Directory parent;
    std::vector<Slot> slots;  // of the parent
    std::optional<std::size_t> found;
  };

  // DOS directories end at 65,536 entries; a chain that claims more is a
  // damaged one, and is not read into memory.
  static constexpr std::uint64_t kMaxDirectoryBytes = 65536ull * 32;

  // Whether a write that the free clusters cannot hold whole takes what
  // they hold (a file grown by a write) or is refused (a file extended).
  enum class Shortfall : std::uint8_t { taken, refused };

  // The check of every chain at mount (fat_volume_check.cpp).
  bool chainsAreSound() const;

  // Directories and their entries (fat_volume.cpp).
  // The slots as the image holds them, with the entries of open files as
  // they are now.
  Status readDirectory(const Directory& directory, std::vector<Slot>& slots) const;
  Status openDirectory(const FatDirEntry& entry, Directory& directory) const;
  Status walk(const Path& path, std::size_t depth, Directory& directory) const;
  Status lookup(const Path& path, Lookup& result) const;
  Status freeSlot(Lookup& where, std::uint64_t& offset);
  Status writeEntry(std::uint64_t offset, const FatDirEntry& entry);
  Status writeEntries(const std::vector<Slot>& slots);
  static std::vector<Slot> longNameOf(const std::vector<Slot>& slots, std::size_t index);
  Status writeNode(FatNode& node);
  Status protectedDisk(Area area) const;
  std::shared_ptr<FatNode> sharedNode(const Slot& slot, std::vector<std::uint32_t> clusters);
  std::shared_ptr<FatNode> openNode(std::uint64_t entryOffset) const;
  DirEntry describe(const Slot& slot, const std::string& name) const;

  // The data of files (fat_volume_data.cpp).
  Status writeRuns(const std::vector<std::uint32_t>& clusters, std::uint64_t from,
                   std::span<const std::uint8_t> data);
  Status zeroRuns(const std::vector<std::uint32_t>& clusters, std::uint64_t from,
                  std::uint64_t length);
  Status grow(FatNode& node, std::uint64_t end, Shortfall shortfall, std::uint64_t& reached);
  void linkGrown(FatNode& node, std::size_t had);

  std::shared_ptr<FatImage> image_;
  FatGeometry geometry_;
  FatTable table_;
  std::uint64_t volumeId_ = 0;
  // Whether every chain of the volume was found whole and owned by one entry
  // when it was mounted for writing. A volume whose chains are not takes no
  // write at all: freeing or overwriting a cluster that another entry still
  // uses would damage that entry, and no write could be told safe.
  bool sound_ = true;
  std::map<std::uint64_t, std::weak_ptr<FatNode>> nodes_;
};

}  // namespace pc::kernel
