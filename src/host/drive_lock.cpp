#include "host/drive_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <string>
#include <utility>

#include "host/drive_unusable.h"
#include "host/lock_holder.h"

namespace host {
namespace {

// One lock to take: on the host object, for the first drive that reaches it
// (the one named in a refusal), of the stronger kind any of them needs.
struct Wanted {
  const RunPicture::Drive* drive = nullptr;
  std::string path;  // to open for the lock
  bool exclusive = false;
  // The file behind a loop device, not named by the run: one this process
  // may not open is left unlocked, since the run does not need to open it.
  bool behindDevice = false;
};

// Opens without waiting: a FIFO put at an image path would block a plain
// open until a writer came, and a device without a disk would wait for one.
int openForLock(const std::string& path, bool directory) {
  const int flags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
  return ::open(path.c_str(), directory ? flags | O_DIRECTORY : flags);
}

void want(std::map<HostId, Wanted>& wanted, HostId id, const RunPicture::Drive& drive,
          const std::string& path, bool behindDevice) {
  Wanted& lock = wanted[id];
  if (lock.drive == nullptr || (drive.mayWrite && !lock.exclusive)) {
    lock.drive = &drive;
    lock.path = path;
    lock.behindDevice = behindDevice;
  }
  lock.exclusive = lock.exclusive || drive.mayWrite;
}

[[noreturn]] void refuse(const RunPicture::Drive& drive, const std::string& why) {
  throw DriveUnusable(drive.label() + ": " + why);
}

}  // namespace

DriveLocks::~DriveLocks() {
  for (int fd : fds_) ::close(fd);
}

DriveLocks::DriveLocks(DriveLocks&& other) noexcept : fds_(std::move(other.fds_)) {
  other.fds_.clear();
}

DriveLocks lockDrives(const RunPicture& picture) {
  std::map<HostId, Wanted> wanted;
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
      want(wanted, object.id, drive, drive.entry->host.path.string(), false);
    } else if (object.backingFile && !object.backingPath.empty()) {
      // A loop device's bytes are its file's: a run that names the file, or
      // another loop device over it, writes the same disk. The file is
      // locked as if it had been named, where its name reaches it from here.
      want(wanted, *object.backingFile, drive, object.backingPath, true);
    }
    // The device itself is claimed by the drive with O_EXCL when it writes;
    // an advisory lock on it would also meet the shared locks that udev
    // takes while it looks at a device, and refuse a run for no other run.
  }
  DriveLocks locks;
  for (const auto& [id, lock] : wanted) {
    const bool directory = lock.drive->object.kind == HostObject::Kind::directory;
    const int fd = openForLock(lock.path, directory);
    if (fd < 0) {
      // Gone since it was looked at: a floppy's disk taken out.
      if (errno == ENOENT) continue;
      if (lock.behindDevice && (errno == EACCES || errno == EPERM)) continue;
      refuse(*lock.drive, std::string("cannot be locked: ") + std::strerror(errno));
    }
    locks.hold(fd);
    struct stat info {};
    // Swapped for another since it was looked at: that one is not the
    // object the picture knows, and is left to the drive to meet.
    if (::fstat(fd, &info) != 0 || HostId{info.st_dev, info.st_ino} != id) continue;
    if (::flock(fd, (lock.exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) == 0) continue;
    if (errno != EWOULDBLOCK) continue;  // no locks on this file system
    const std::optional<pid_t> holder = lockHolder(id, ::getpid());
    refuse(*lock.drive,
           "in use by another run" +
               (holder ? " (process " + std::to_string(*holder) + ")" : std::string()));
  }
  return locks;
}

}  // namespace host
