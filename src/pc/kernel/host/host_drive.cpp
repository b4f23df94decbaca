#include "pc/kernel/host/host_drive.h"

#include <fcntl.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <cerrno>
#include <ctime>

#include "pc/kernel/dos_errors.h"
#include "pc/kernel/dos_name.h"
#include "pc/kernel/dos_time.h"
#include "pc/kernel/host/disk_figures.h"
#include "pc/kernel/host/host_attributes.h"
#include "pc/kernel/host/host_file.h"

namespace pc::kernel {

namespace {

constexpr int kFileFlags = O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
// Leftovers of runs that were killed between making a fresh file and
// renaming it may hold the first names tried.
constexpr int kFreshNameAttempts = 100;

DirEntry entryOf(const std::string& dosName, const struct stat& info, std::uint8_t attributes) {
  DirEntry entry;
  entry.name = dosName;
  entry.attributes = attributes;
  entry.stamp = stampOf(info.st_mtime);
  if (S_ISREG(info.st_mode)) {
    entry.size = static_cast<std::uint32_t>(std::min<std::uint64_t>(info.st_size, kMaxDosFileSize));
  }
  entry.id = hostEntryId(info.st_dev, info.st_ino);
  return entry;
}

DirEntry entryOf(const std::string& dosName, int parent, const std::string& hostName,
                 const struct stat& info) {
  return entryOf(dosName, info, hostAttributes(HostTree::procPath(parent, hostName), info));
}

// Opened files are checked again: the entry may have been swapped since the
// lookup, and only a regular file is a DOS file.
Status checkRegular(const HostFd& fd, struct stat& info) {
  if (!fd.valid()) return Status::success();
  if (::fstat(fd.get(), &info) != 0) return hostFailure(errno, HostOp::lookup);
  return S_ISREG(info.st_mode) ? Status::success() : Status::refused(error::accessDenied);
}

// A fresh file takes an entry's place in one step, as install(1) does it:
// made under a name DOS cannot see, then renamed over the entry, so the
// name is never missing and whatever the entry was stays untouched.
Status replaceEntry(int directory, const std::string& name, mode_t mode, HostFd& fd) {
  std::string fresh;
  for (int attempt = 0;; ++attempt) {
    fresh = ".fk3-new." + std::to_string(::getpid()) + "." + std::to_string(attempt);
    fd = HostFd(::openat(directory, fresh.c_str(), O_RDWR | O_CREAT | O_EXCL | kFileFlags, mode));
    if (fd.valid()) break;
    if (errno != EEXIST || attempt == kFreshNameAttempts) return hostFailure(errno, HostOp::create);
  }
  if (::renameat(directory, fresh.c_str(), directory, name.c_str()) != 0) {
    const int err = errno;
    ::unlinkat(directory, fresh.c_str(), 0);
    fd.reset();
    return hostFailure(err, HostOp::create);
  }
  return Status::success();
}

}  // namespace

EntryId hostEntryId(dev_t device, ino_t inode) {
  return {static_cast<std::uint64_t>(device), static_cast<std::uint64_t>(inode)};
}

HostDrive::HostDrive(DriveOptions options, FixedSpace space)
    : options_(std::move(options)),
      space_(space),
      tree_(options_.path),
      ledger_(std::make_shared<SpaceLedger>()) {
  options_.badFiles = upperCaseNames(std::move(options_.badFiles));
  tree_.open();
  if (space_.free) {
    fixedTotal_ = space_.size ? *space_.size : std::max(hostTotalBytes(), *space_.free);
    if (!space_.size) {
      // Only the free figure was asked for, so it is the one kept exact:
      // the cluster shrinks until it divides the free space, and the host's
      // total is reported no larger than 65,535 such clusters. It shrinks no
      // further than 65,535 clusters can still hold the free space: where no
      // cluster size shows it exactly, it is shown to within one cluster.
      std::uint64_t perCluster = sectorsPerClusterFor(fixedTotal_);
      const std::uint64_t fewestSectors = sectorsPerClusterFor(*space_.free);
      while (perCluster > fewestSectors && (*space_.free / kBytesPerSector) % perCluster != 0) {
        perCluster /= 2;
      }
      fixedTotal_ = std::min(fixedTotal_, 65535 * perCluster * kBytesPerSector);
    }
    const std::uint64_t clusterBytes =
        std::uint64_t{sectorsPerClusterFor(fixedTotal_)} * kBytesPerSector;
    const std::uint64_t free = std::min(*space_.free, fixedTotal_);
    ledger_ = std::make_shared<SpaceLedger>(clusterBytes, free / clusterBytes);
  }
}

std::uint64_t HostDrive::hostTotalBytes() const {
  struct statvfs info {};
  if (::statvfs(options_.path.c_str(), &info) != 0) return 0;
  return std::uint64_t{info.f_blocks} * info.f_frsize;
}

std::function<bool()> HostDrive::diskStillIn() const {
  if (!options_.floppy) return {};
  return tree_.sameRootCheck();
}

Status HostDrive::ready() {
  if (tree_.open() != 0)
    return Status::deviceError(device::notReady, Area::directory, Transfer::read);
  return Status::success();
}

Status HostDrive::figures(DiskFigures& figures) {
  if (ledger_->limited()) {
    figures = figuresFor(fixedTotal_, ledger_->freeBytes());
    return Status::success();
  }
  struct statvfs info {};
  if (::statvfs(options_.path.c_str(), &info) != 0) return hostFailure(errno, HostOp::read);
  const std::uint64_t hostFree = std::uint64_t{info.f_bavail} * info.f_frsize;
  const std::uint64_t total = space_.size ? *space_.size : hostTotalBytes();
  figures = figuresFor(total, std::min(hostFree, total));
  return Status::success();
}

Status HostDrive::stat(const Path& path, DirEntry& entry) {
  if (path.empty()) {
    entry = DirEntry{};
    entry.attributes = attr::directory;
    return Status::success();
  }
  HostTree::Location location;
  if (Status status = tree_.locate(path, location, HostOp::lookup); !status.ok()) return status;
  if (!location.exists) return Status::refused(error::fileNotFound);
  entry = entryOf(path.back(), location.parent.get(), location.hostName, location.info);
  return Status::success();
}

Status HostDrive::list(const Path& directory, std::vector<DirEntry>& entries) {
  entries.clear();
  if (!directory.empty()) {
    DirEntry self;
    if (Status status = stat(directory, self); !status.ok()) return status;
    if (!(self.attributes & attr::directory)) return Status::refused(error::pathNotFound);
    self.attributes = attr::directory;
    self.size = 0;
    self.name = ".";
    entries.push_back(self);
    self.name = "..";
    entries.push_back(self);
  }
  return tree_.forEachEntry(directory, [&](const std::string& dosName, int parent,
                                           const std::string& hostName, const struct stat& info) {
    entries.push_back(entryOf(dosName, parent, hostName, info));
  });
}

Status HostDrive::makeDirectory(const Path& path) {
  if (options_.readOnly) return Status::writeProtected(Area::directory);
  HostTree::Location location;
  if (Status status = tree_.locate(path, location, HostOp::makeDir); !status.ok()) return status;
  if (location.exists) return Status::refused(error::accessDenied);
  if (!ledger_->takeCluster()) return Status::refused(error::cannotMake);
  if (::mkdirat(location.parent.get(), location.hostName.c_str(), 0777) != 0) {
    const int err = errno;
    ledger_->resized(ledger_->clusterBytes(), 0);
    return hostFailure(err, HostOp::makeDir);
  }
  tree_.changedByRun(location.parent.get());
  return Status::success();
}

Status HostDrive::open(const Path& path, Access access, std::unique_ptr<File>& file,
                       DirEntry& entry) {
  HostTree::Location location;
  if (Status status = tree_.locate(path, location, HostOp::lookup); !status.ok()) return status;
  if (!location.exists) return Status::refused(error::fileNotFound);
  if (S_ISDIR(location.info.st_mode)) return Status::refused(error::accessDenied);
  // A write-protected disk is opened for reading only; the first write
  // then meets the protection, as it would on a floppy.
  const int mode = options_.readOnly || access == Access::read ? O_RDONLY
                   : access == Access::write                   ? O_WRONLY
                                                               : O_RDWR;
  HostFd fd(::openat(location.parent.get(), location.hostName.c_str(), mode | kFileFlags));
  if (!fd.valid()) return hostFailure(errno, HostOp::lookup);
  struct stat info {};
  if (Status status = checkRegular(fd, info); !status.ok()) return status;
  // A host file past 4 GiB has no DOS size: read through a handle it would
  // end early and look whole, and a copy of it would be cut short unseen.
  if (static_cast<std::uint64_t>(info.st_size) > kMaxDosFileSize) {
    return Status::refused(error::accessDenied);
  }
  entry = entryOf(path.back(), info, hostAttributes(fd.get(), info));
  HostFile::Traits traits{options_.readOnly, badOffset(options_.badFiles, path.back()),
                          diskStillIn()};
  file = std::make_unique<HostFile>(std::move(fd), info.st_size, traits, ledger_, blocks_);
  return Status::success();
}

Status HostDrive::create(const Path& path, std::uint8_t attributes, std::unique_ptr<File>& file,
                         DirEntry& entry) {
  if (options_.readOnly) return Status::writeProtected(Area::directory);
  HostTree::Location location;
  if (Status status = tree_.locate(path, location, HostOp::create); !status.ok()) return status;
  if (location.exists && S_ISDIR(location.info.st_mode)) {
    return Status::refused(error::accessDenied);
  }
  // Made writable even when it is to be read-only: only root may store the
  // other attributes of a read-only file, so the mode comes last.
  const mode_t mode = 0666;
  HostFd fd;
  struct stat info {};
  // A file made afresh, rather than an existing one cut, has no attributes
  // stored yet.
  bool fresh = true;
  if (location.linkParent.valid()) {
    // A link's target may be another DOS name, the source disk or a file
    // outside every drive: the name gets a file of its own instead.
    if (Status status = replaceEntry(location.linkParent.get(), location.linkName, mode, fd);
        !status.ok()) {
      return status;
    }
    tree_.changedByRun(location.linkParent.get());
    location.parent = std::move(location.linkParent);
    location.hostName = location.linkName;
  } else if (location.exists) {
    // Opened before it is cut, so that a file found to have other names is
    // left whole for them.
    fd = HostFd(::openat(location.parent.get(), location.hostName.c_str(), O_RDWR | kFileFlags));
    if (!fd.valid()) return hostFailure(errno, HostOp::create);
    if (Status status = checkRegular(fd, info); !status.ok()) return status;
    if (info.st_nlink > 1) {
      if (Status status = replaceEntry(location.parent.get(), location.hostName, mode, fd);
          !status.ok()) {
        return status;
      }
      tree_.changedByRun(location.parent.get());
    } else if (::ftruncate(fd.get(), 0) != 0) {
      return hostFailure(errno, HostOp::create);
    } else {
      fresh = false;
    }
  } else {
    fd = HostFd(::openat(location.parent.get(), location.hostName.c_str(),
                         O_RDWR | O_CREAT | O_EXCL | kFileFlags, mode));
    if (!fd.valid()) return hostFailure(errno, HostOp::create);
    tree_.changedByRun(location.parent.get());
  }
  if (Status status = checkRegular(fd, info); !status.ok()) return status;
  if (location.exists) ledger_->resized(location.info.st_size, 0);
  // A fresh file with nothing stored reads as a plain file written since
  // its last backup, which is all that most new files are.
  if (!fresh || attributes != kUnstoredFileAttributes) storeXattrAttributes(fd.get(), attributes);
  if (attributes & attr::readOnly) {
    ::fchmod(fd.get(), info.st_mode & ~0222);
    info.st_mode &= ~0222;
  }
  entry = entryOf(path.back(), info, attributes);
  HostFile::Traits traits{false, badOffset(options_.badFiles, path.back()), diskStillIn()};
  file = std::make_unique<HostFile>(std::move(fd), 0, traits, ledger_, blocks_);
  return Status::success();
}

Status HostDrive::remove(const Path& path) {
  if (options_.readOnly) return Status::writeProtected(Area::directory);
  HostTree::Location location;
  if (Status status = tree_.locate(path, location, HostOp::write); !status.ok()) return status;
  if (!location.exists) return Status::refused(error::fileNotFound);
  if (S_ISDIR(location.info.st_mode)) return Status::refused(error::accessDenied);
  // Deleting a name that is a link removes the link, never its target.
  const int directory =
      location.linkParent.valid() ? location.linkParent.get() : location.parent.get();
  const std::string& name = location.linkParent.valid() ? location.linkName : location.hostName;
  if (::unlinkat(directory, name.c_str(), 0) != 0) return hostFailure(errno, HostOp::write);
  tree_.changedByRun(directory, name);
  ledger_->resized(location.info.st_size, 0);
  return Status::success();
}

Status HostDrive::setAttributes(const Path& path, std::uint8_t attributes) {
  if (options_.readOnly) return Status::writeProtected(Area::directory);
  HostTree::Location location;
  if (Status status = tree_.locate(path, location, HostOp::write); !status.ok()) return status;
  if (!location.exists) return Status::refused(error::fileNotFound);
  // Changing the mode goes through a descriptor of the entry itself, so a
  // link swapped in meanwhile is not followed.
  HostFd entry(::openat(location.parent.get(), location.hostName.c_str(), O_PATH | O_NOFOLLOW));
  if (!entry.valid()) return hostFailure(errno, HostOp::write);
  struct stat info {};
  if (::fstat(entry.get(), &info) != 0 || S_ISLNK(info.st_mode)) {
    return Status::refused(error::accessDenied);
  }
  // Only root may store the other attributes of a read-only entry, so the
  // entry is writable while they are stored and read-only, if it is to be,
  // only afterwards.
  const std::string self = "/proc/self/fd/" + std::to_string(entry.get());
  if (::chmod(self.c_str(), (info.st_mode | S_IWUSR) & 07777) != 0) {
    return hostFailure(errno, HostOp::write);
  }
  storeXattrAttributes(HostTree::procPath(location.parent.get(), location.hostName), attributes);
  if ((attributes & attr::readOnly) && ::chmod(self.c_str(), info.st_mode & ~0222 & 07777) != 0) {
    return hostFailure(errno, HostOp::write);
  }
  return Status::success();
}

}  // namespace pc::kernel
