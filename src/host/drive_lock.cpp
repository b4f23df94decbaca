#include "host/drive_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <utility>

#include "host/descriptor_room.h"
#include "host/drive_unusable.h"
#include "host/lock_holder.h"
#include "host/lock_marks.h"

namespace host {
namespace {

namespace fs = std::filesystem;

// One lock to take, on a drive's own directory or file or on a directory
// above one, of the stronger kind any of the run's drives needs there.
struct Wanted {
  // The drive named in a refusal: the first whose own object this is, else
  // the first inside it, a drive the run writes before one it reads.
  const RunPicture::Drive* drive = nullptr;
  // A drive the run writes inside this directory, named when that is what
  // another run's use keeps out.
  const RunPicture::Drive* writerBelow = nullptr;
  std::string path;  // to open for the lock
  bool directory = false;
  bool own = false;  // a drive's directory or file, not only one above a drive
  bool exclusive = false;
  // One the run does not name itself (the file behind a loop device, a
  // directory above a drive) is left unlocked when this process may not
  // open it, since the run does not need to open it.
  bool mayBeClosedToUs = true;
};

// Opens without waiting: a FIFO put at an image path would block a plain
// open until a writer came, and a device without a disk would wait for one.
int openForLock(const std::string& path, bool directory) {
  const int flags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
  return ::open(path.c_str(), directory ? flags | O_DIRECTORY : flags);
}

// The locks a run's drives want, one for each host object however many
// drives reach it.
class LockList {
 public:
  // The drive's own directory or file, at `path`, and every directory above
  // it up to the root.
  void want(HostId id, const RunPicture::Drive& drive, const std::string& path, bool directory,
            bool namedByRun) {
    Wanted& lock = wanted_[id];
    if (!lock.own || (drive.mayWrite && !lock.drive->mayWrite)) {
      lock.drive = &drive;
      lock.path = path;
    }
    lock.own = true;
    lock.directory = directory;
    lock.exclusive = lock.exclusive || drive.mayWrite;
    lock.mayBeClosedToUs = lock.mayBeClosedToUs && !namedByRun;
    wantAbove(drive, path);
  }

  const std::map<HostId, Wanted>& all() const { return wanted_; }
  std::size_t aboveDrives() const {
    return static_cast<std::size_t>(std::count_if(
        wanted_.begin(), wanted_.end(), [](const auto& entry) { return !entry.second.own; }));
  }

 private:
  // A shared lock on each directory above, so that a run writing one of
  // them meets it, and a run on a drive inside meets this one's exclusive
  // lock there. The path is followed through its links first: the
  // directories above are those of the object itself.
  void wantAbove(const RunPicture::Drive& drive, const std::string& path) {
    std::error_code error;
    const fs::path real = fs::canonical(path, error);
    if (error) return;
    for (fs::path above = real.parent_path();; above = above.parent_path()) {
      struct stat info {};
      if (::stat(above.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        Wanted& lock = wanted_[HostId{info.st_dev, info.st_ino}];
        if (lock.drive == nullptr || (!lock.own && drive.mayWrite && !lock.drive->mayWrite)) {
          lock.drive = &drive;
          lock.path = above.string();
        }
        lock.directory = true;
        if (drive.mayWrite && lock.writerBelow == nullptr) lock.writerBelow = &drive;
      }
      if (above == above.parent_path()) break;
    }
  }

  std::map<HostId, Wanted> wanted_;
};

[[noreturn]] void refuse(const RunPicture::Drive& drive, std::optional<pid_t> holder) {
  throw DriveUnusable(drive.label() + ": in use by another run" +
                      (holder ? " (process " + std::to_string(*holder) + ")" : std::string()));
}

// Refuses the run when another run's mark shows a use of the directory that
// this run's excludes: it reads the directory while another writes inside
// it, or the reverse. The mark is set before the other kind is looked for.
// A run that writes the directory itself has kept every other out already.
void markAndCheck(int fd, const Wanted& lock) {
  if (lock.exclusive) return;
  if (lock.own && lock.directory && setLockMark(fd, LockMark::readsHere)) {
    if (const auto writer = otherLockMark(fd, LockMark::writesBelow)) refuse(*lock.drive, writer);
  }
  if (lock.writerBelow != nullptr && setLockMark(fd, LockMark::writesBelow)) {
    if (const auto reader = otherLockMark(fd, LockMark::readsHere)) {
      refuse(*lock.writerBelow, reader);
    }
  }
}

}  // namespace

DriveLocks::~DriveLocks() {
  for (int fd : fds_) ::close(fd);
}

DriveLocks::DriveLocks(DriveLocks&& other) noexcept : fds_(std::move(other.fds_)) {
  other.fds_.clear();
}

DriveLocks lockDrives(const RunPicture& picture, std::size_t descriptorsBesides) {
  LockList list;
  for (const RunPicture::Drive& drive : picture.drives()) {
    const HostObject& object = drive.object;
    // A floppy drive without its disk has nothing to protect yet.
    if (!object.exists()) continue;
    const bool directory = object.kind == HostObject::Kind::directory;
    if (!directory && object.kind != HostObject::Kind::file &&
        object.kind != HostObject::Kind::blockDevice) {
      continue;  // a FIFO or the like, which the drive does not read as a disk
    }
    if (object.kind != HostObject::Kind::blockDevice) {
      list.want(object.id, drive, drive.entry->host.path.string(), directory, true);
    } else if (object.backingFile && !object.backingPath.empty()) {
      // A loop device's bytes are its file's: a run that names the file, or
      // another loop device over it, writes the same disk. The file is
      // locked as if it had been named, where its name reaches it from here.
      list.want(*object.backingFile, drive, object.backingPath, false, false);
    }
    // The device itself is claimed by the drive with O_EXCL when it writes;
    // an advisory lock on it would also meet the shared locks that udev
    // takes while it looks at a device, and refuse a run for no other run.
  }
  // The drives' own locks are counted among the descriptors the run needs;
  // those of the directories above them are not known before now.
  requireDescriptors(descriptorsBesides + list.aboveDrives());

  DriveLocks locks;
  for (const auto& [id, lock] : list.all()) {
    const int fd = openForLock(lock.path, lock.directory);
    if (fd < 0) {
      // Gone since it was looked at: a floppy's disk taken out.
      if (errno == ENOENT) continue;
      if (lock.mayBeClosedToUs && (errno == EACCES || errno == EPERM)) continue;
      throw DriveUnusable(lock.drive->label() + ": cannot be locked: " + std::strerror(errno));
    }
    locks.hold(fd);
    struct stat info {};
    // Swapped for another since it was looked at: that one is not the
    // object the picture knows, and is left to the drive to meet.
    if (::fstat(fd, &info) != 0 || HostId{info.st_dev, info.st_ino} != id) continue;
    if (::flock(fd, (lock.exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
      if (errno != EWOULDBLOCK) continue;  // no locks on this file system
      // A shared lock is kept out only by an exclusive one.
      refuse(*lock.drive,
             lockHolder(id, ::getpid(), lock.exclusive ? Holders::any : Holders::exclusive));
    }
    markAndCheck(fd, lock);
  }
  return locks;
}

}  // namespace host
