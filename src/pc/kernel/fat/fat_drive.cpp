#include "pc/kernel/fat/fat_drive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>

#include "pc/kernel/dos_errors.h"
#include "pc/kernel/dos_name.h"
#include "pc/kernel/dos_time.h"
#include "pc/kernel/fat/block_device.h"
#include "pc/kernel/fat/fat_file.h"

namespace pc::kernel {

namespace {

Status notReady() {
  return Status::deviceError(device::notReady, Area::system, Transfer::read);
}

std::string upper(std::string name) {
  for (char& c : name) c = static_cast<char>(dosUpper(static_cast<std::uint8_t>(c)));
  return name;
}

// Entry ids of images are kept apart from those of host files by the top bit.
std::uint64_t volumeIdOf(const struct stat& info) {
  return 1ull << 63 |
         (static_cast<std::uint64_t>(info.st_dev) << 32 ^ static_cast<std::uint64_t>(info.st_ino));
}

}  // namespace

FatDrive::FatDrive(DriveOptions options, std::function<Stamp()> now, MonotonicNow monotonicNow)
    : options_(std::move(options)), now_(std::move(now)), monotonicNow_(std::move(monotonicNow)) {
  options_.badFiles = upperCaseNames(std::move(options_.badFiles));
  if (!now_) now_ = [] { return stampOf(std::time(nullptr)); };
  mount();
}

Status FatDrive::mount() {
  struct stat info {};
  const bool found = ::stat(options_.path.c_str(), &info) == 0;
  if (!found || !(S_ISREG(info.st_mode) || S_ISBLK(info.st_mode))) {
    // A floppy drive has lost its disk; a fixed disk's is gone from under
    // the run, and the transfers that follow fail on it.
    if (options_.floppy) volume_.reset();
    if (volume_) image_->markGone();
    return volume_ ? Status::success() : notReady();
  }
  // A device that found its medium gone or another disk in it, or a floppy
  // image written from outside, has lost the disk it was read from; the
  // next request reads whatever disk is in the drive then.
  if (volume_ && image_->changedElsewhere()) volume_.reset();
  const std::uint64_t identity = S_ISBLK(info.st_mode) ? info.st_rdev : info.st_ino;
  // Another file at a fixed disk's path: the disk the run writes is no
  // longer the one that path names.
  if (volume_ && !options_.floppy && (info.st_dev != device_ || identity != inode_)) {
    image_->markGone();
  }
  if (volume_ && (!options_.floppy || (info.st_dev == device_ && identity == inode_))) {
    return Status::success();
  }
  volume_.reset();
  image_.reset();

  const bool device = S_ISBLK(info.st_mode);
  std::shared_ptr<FatImage> image = device ? openDevice() : openImageFile(info);
  if (!image) return notReady();
  std::uint64_t bytes = 0;
  if (device) {
    const std::optional<std::uint64_t> size = blockDeviceBytes(image->fd());
    if (!size) return notReady();
    bytes = *size;
  } else {
    if (::fstat(image->fd(), &info) != 0 || !S_ISREG(info.st_mode)) return notReady();
    bytes = static_cast<std::uint64_t>(info.st_size);
  }

  const auto location =
      locateVolume([&](std::uint64_t offset,
                       std::span<std::uint8_t> buffer) { return image->readRaw(offset, buffer); },
                   bytes);
  if (!location) {
    // A device with no medium fails its first read: not a disk of unknown
    // format but no disk at all.
    if (image->mediumLost()) return notReady();
    return Status::deviceError(device::unknownMedia, Area::system, Transfer::read);
  }
  auto volume = std::make_shared<FatVolume>(image, *location, volumeIdOf(info));
  // A floppy drive's device does not say when its disk is swapped, so the
  // disk is looked at again after a pause. A fixed disk is locked for the run.
  if (device && options_.floppy) image->checkMedium(monotonicNow_);
  if (Status s = volume->load(); !s.ok()) return s;
  volume_ = std::move(volume);
  image_ = std::move(image);
  device_ = info.st_dev;
  inode_ = identity;
  return Status::success();
}

std::shared_ptr<FatImage> FatDrive::openImageFile(const struct stat& info) const {
  // The owner-write bit decides, as it does for files of a directory drive,
  // so an image made read-only is write-protected even for root.
  // Another file may have been put at the path since the stat: opening
  // without waiting keeps a FIFO there from blocking, and the fstat below
  // refuses it. On a regular file the flag has no effect.
  bool writable = !options_.readOnly && (info.st_mode & S_IWUSR) != 0;
  constexpr int kFlags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
  int fd = ::open(options_.path.c_str(), (writable ? O_RDWR : O_RDONLY) | kFlags);
  if (fd < 0 && writable && (errno == EACCES || errno == EPERM || errno == EROFS)) {
    writable = false;
    fd = ::open(options_.path.c_str(), O_RDONLY | kFlags);
  }
  if (fd < 0) return nullptr;
  auto image = std::make_shared<FatImage>(fd, writable);
  // On a floppy drive an image file written from outside is another disk,
  // even where the file stays the same. A fixed disk is locked for the
  // run, which keeps other runs of this program away but not other
  // programs: one that cuts the file or puts another in its place takes the
  // disk from under the run.
  if (options_.floppy) {
    image->watchForChanges();
  } else {
    image->watchForRemoval(options_.path);
  }
  return image;
}

std::shared_ptr<FatImage> FatDrive::openDevice() const {
  // A device is written only when the drive may be written and the device
  // takes writes (a write-protected floppy, a read-only loop device or an SD
  // card with its lock set does not). O_DIRECT makes every request reach the
  // disk when it is made: a write error is reported by the write that meets
  // it rather than lost in a later flush, and nothing is read from a cache
  // of a disk that has been taken out. A device opened for writing is
  // claimed with O_EXCL, which fails while the host has it mounted or
  // another program has claimed it: such a disk is only read, so that two
  // writers never meet on one file system.
  const char* path = options_.path.c_str();
  const int common = O_CLOEXEC | O_NOCTTY;
  bool writable = false;
  int fd = -1;
  for (const int direct : {O_DIRECT, 0}) {
    writable = !options_.readOnly;
    fd = writable ? ::open(path, O_RDWR | O_EXCL | direct | common) : -1;
    if (fd < 0) {
      writable = false;
      fd = ::open(path, O_RDONLY | direct | common);
    }
    // Some devices do not take O_DIRECT at all; they are read through the
    // page cache.
    if (fd >= 0 || errno != EINVAL) break;
  }
  if (fd < 0) return nullptr;
  if (writable && blockDeviceReadOnly(fd)) writable = false;
  const bool direct = (::fcntl(fd, F_GETFL) & O_DIRECT) != 0;
  return std::make_shared<FatImage>(fd, writable, direct ? blockDeviceLogicalBytes(fd) : 1);
}

Status FatDrive::ready() {
  return mount();
}

Status FatDrive::figures(DiskFigures& figures) {
  if (Status s = mount(); !s.ok()) return s;
  figures = volume_->figures();
  return Status::success();
}

Status FatDrive::list(const Path& directory, std::vector<DirEntry>& entries) {
  if (Status s = mount(); !s.ok()) return s;
  return volume_->list(directory, entries);
}

Status FatDrive::stat(const Path& path, DirEntry& entry) {
  if (Status s = mount(); !s.ok()) return s;
  return volume_->stat(path, entry);
}

Status FatDrive::makeDirectory(const Path& path) {
  if (Status s = mount(); !s.ok()) return s;
  return volume_->makeDirectory(path, now_());
}

Status FatDrive::open(const Path& path, Access access, std::unique_ptr<File>& file,
                      DirEntry& entry) {
  if (Status s = mount(); !s.ok()) return s;
  std::shared_ptr<FatNode> node;
  DirEntry found;
  if (Status s = volume_->open(path, node, found); !s.ok()) return s;
  if (access != Access::read && (found.attributes & attr::readOnly)) {
    return Status::refused(error::accessDenied);
  }
  entry = found;
  file = std::make_unique<FatFile>(
      volume_, std::move(node), FatFile::Traits{access, badOffset(options_.badFiles, path.back())},
      now_);
  return Status::success();
}

Status FatDrive::create(const Path& path, std::uint8_t attributes, std::unique_ptr<File>& file,
                        DirEntry& entry) {
  if (Status s = mount(); !s.ok()) return s;
  std::shared_ptr<FatNode> node;
  if (Status s = volume_->create(path, attributes, now_(), node, entry); !s.ok()) return s;
  file = std::make_unique<FatFile>(
      volume_, std::move(node),
      FatFile::Traits{Access::readWrite, badOffset(options_.badFiles, path.back())}, now_);
  return Status::success();
}

Status FatDrive::remove(const Path& path) {
  if (Status s = mount(); !s.ok()) return s;
  return volume_->remove(path);
}

Status FatDrive::setAttributes(const Path& path, std::uint8_t attributes) {
  if (Status s = mount(); !s.ok()) return s;
  return volume_->setAttributes(path, attributes);
}

bool isDiskImagePath(const std::filesystem::path& path) {
  std::error_code error;
  const auto status = std::filesystem::status(path, error);
  if (std::filesystem::exists(status)) {
    return std::filesystem::is_regular_file(status) || std::filesystem::is_block_file(status);
  }
  const std::string extension = upper(path.extension().string());
  for (const char* known : {".IMG", ".IMA", ".DSK", ".VFD", ".FLP"}) {
    if (extension == known) return true;
  }
  return false;
}

std::unique_ptr<Drive> makeImageDrive(const DriveOptions& options) {
  return std::make_unique<FatDrive>(options);
}

}  // namespace pc::kernel
