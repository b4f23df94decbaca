#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "pc/kernel/drive.h"
#include "pc/kernel/drive_options.h"
#include "pc/kernel/host/file_block.h"
#include "pc/kernel/host/host_tree.h"
#include "pc/kernel/host/space_ledger.h"

// A host directory as a DOS disk.
namespace pc::kernel {

// The figures of function 36h for a directory drive, in bytes; without
// them the host file system's. A fixed free space is also enforced: a write
// beyond it comes back short, as on a full disk.
struct FixedSpace {
  std::optional<std::uint64_t> size = std::nullopt;
  std::optional<std::uint64_t> free = std::nullopt;
};

// The EntryId of a host file or directory, by its device and inode: one
// file reached through two names or two drives has one id.
EntryId hostEntryId(dev_t device, ino_t inode);

class HostDrive final : public Drive {
 public:
  explicit HostDrive(DriveOptions options, FixedSpace space = {});

  bool removable() const override { return options_.floppy; }
  Status ready() override;
  Status figures(DiskFigures& figures) override;
  Status list(const Path& directory, std::vector<DirEntry>& entries) override;
  Status stat(const Path& path, DirEntry& entry) override;
  Status makeDirectory(const Path& path) override;
  Status open(const Path& path, Access access, std::unique_ptr<File>& file,
              DirEntry& entry) override;
  Status create(const Path& path, std::uint8_t attributes, std::unique_ptr<File>& file,
                DirEntry& entry) override;
  Status remove(const Path& path) override;
  Status setAttributes(const Path& path, std::uint8_t attributes) override;

 private:
  std::uint64_t hostTotalBytes() const;
  // For a floppy drive, the check its open files make of their disk.
  std::function<bool()> diskStillIn() const;

  DriveOptions options_;
  FixedSpace space_;
  HostTree tree_;
  std::shared_ptr<SpaceLedger> ledger_;
  std::shared_ptr<FileBlock::Pool> blocks_ = std::make_shared<FileBlock::Pool>();
  std::uint64_t fixedTotal_ = 0;
};

}  // namespace pc::kernel
