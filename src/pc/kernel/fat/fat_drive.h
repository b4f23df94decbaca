#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "pc/kernel/drive.h"
#include "pc/kernel/drive_options.h"
#include "pc/kernel/fat/fat_volume.h"

// A FAT disk image as a DOS disk: a floppy image (160K to 2.88M), a larger
// FAT16 volume on its own, or a hard-disk image whose first partition is
// FAT12 or FAT16; in a file, or on a block device (a floppy drive, a loop
// device, an SD card).
namespace pc::kernel {

class FatDrive final : public Drive {
 public:
  // `options.path` names the image file or block device. `floppy`: without
  // it the drive has no disk, and a different one put at the path is a
  // changed disk. `readOnly`, or an image whose owner may not write it, is a
  // write-protected disk. The disk's figures are the volume's own. `now`
  // stamps new and written entries (by default the host's local time, as
  // the kernel stamps at close). `monotonicNow` times the transfers of a
  // floppy drive that is a block device, which is checked for a swapped
  // disk after two quiet seconds (steady_clock by default).
  explicit FatDrive(DriveOptions options, std::function<Stamp()> now = {},
                    MonotonicNow monotonicNow = {});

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
  Status mount();
  Status writable(Area area) const;
  std::shared_ptr<FatImage> openImageFile(const struct stat& info) const;
  std::shared_ptr<FatImage> openDevice() const;

  DriveOptions options_;
  std::function<Stamp()> now_;
  MonotonicNow monotonicNow_;
  std::shared_ptr<FatImage> image_;
  std::shared_ptr<FatVolume> volume_;
  dev_t device_ = 0;
  std::uint64_t inode_ = 0;  // the image file's inode, or the device's number
};

// Whether a drive path names a disk image rather than a directory: a
// regular file or a block device, or, for a path that does not exist (a floppy drive without
// its disk), a name ending in .IMG, .IMA, .DSK, .VFD or .FLP in any case.
bool isDiskImagePath(const std::filesystem::path& path);

// The drive for an image file.
std::unique_ptr<Drive> makeImageDrive(const DriveOptions& options);

}  // namespace pc::kernel
