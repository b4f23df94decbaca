#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "pc/kernel/drive.h"
#include "pc/kernel/host/host_tree.h"
#include "pc/kernel/host/space_ledger.h"

// A host directory as a DOS disk.
namespace pc::kernel {

// How the command line describes a host-directory drive.
// A file with a bad sector: its 8.3 name, and the byte offset from which
// its data cannot be read (0: none of it can).
struct BadFile {
  std::string name;
  std::uint32_t offset = 0;
  bool operator==(const BadFile&) const = default;
};

// Where a file of these bad files turns bad, if it is one of them; names
// compare as given, so the drive upper-cases them once.
std::optional<std::uint32_t> badOffset(const std::vector<BadFile>& badFiles,
                                       const std::string& dosName);

struct HostDriveOptions {
  std::filesystem::path path;  // the directory, or for a FAT drive the disk image
  // Removable: without its directory or image the drive has no disk (not
  // ready).
  bool floppy = false;
  // The disk is write-protected: every change is a write-protect error.
  bool readOnly = false;
  // The figures of function 36h in bytes; without them the host file
  // system's. A fixed free space is also enforced: a write beyond it comes
  // back short, as on a full disk.
  std::optional<std::uint64_t> size;
  std::optional<std::uint64_t> free;
  // Files that cannot be read, in any directory: a read that reaches their
  // bad spot fails as a bad sector does.
  std::vector<BadFile> badFiles;
};

// The EntryId of a host file or directory, by its device and inode: one
// file reached through two names or two drives has one id.
EntryId hostEntryId(dev_t device, ino_t inode);

class HostDrive final : public Drive {
 public:
  explicit HostDrive(HostDriveOptions options);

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

  HostDriveOptions options_;
  HostTree tree_;
  std::shared_ptr<SpaceLedger> ledger_;
  std::uint64_t fixedTotal_ = 0;
};

// A removable drive with no disk in it, ever.
class EmptyDrive final : public Drive {
 public:
  bool removable() const override { return true; }
  Status ready() override { return notReady(); }
  Status figures(DiskFigures&) override { return notReady(); }
  Status list(const Path&, std::vector<DirEntry>&) override { return notReady(); }
  Status stat(const Path&, DirEntry&) override { return notReady(); }
  Status makeDirectory(const Path&) override { return notReady(); }
  Status open(const Path&, Access, std::unique_ptr<File>&, DirEntry&) override {
    return notReady();
  }
  Status create(const Path&, std::uint8_t, std::unique_ptr<File>&, DirEntry&) override {
    return notReady();
  }
  Status remove(const Path&) override { return notReady(); }
  Status setAttributes(const Path&, std::uint8_t) override { return notReady(); }

 private:
  static Status notReady() {
    return Status::deviceError(device::notReady, Area::directory, Transfer::read);
  }
};

}  // namespace pc::kernel
