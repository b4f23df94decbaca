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

namespace host {
namespace {

struct Wanted {
  const DrivePlan::Entry* entry = nullptr;  // the first drive that reaches it
  bool exclusive = false;
};

// Whether the run may write through this drive. An image whose owner may not
// write it is a write-protected disk, as the drive treats it.
bool mayWrite(const DrivePlan::Entry& entry, const struct stat& info) {
  if (entry.host.readOnly) return false;
  return !entry.image || (info.st_mode & S_IWUSR) != 0;
}

// Opens without waiting: a FIFO put at an image path would block a plain
// open until a writer came.
int openForLock(const DrivePlan::Entry& entry) {
  const int flags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
  return ::open(entry.host.path.c_str(), entry.image ? flags : flags | O_DIRECTORY);
}

}  // namespace

DriveLocks::~DriveLocks() {
  for (int fd : fds_) ::close(fd);
}

DriveLocks::DriveLocks(DriveLocks&& other) noexcept : fds_(std::move(other.fds_)) {
  other.fds_.clear();
}

DriveLocks lockDrives(const DrivePlan& plan) {
  DriveLocks locks;
  std::map<std::pair<dev_t, ino_t>, Wanted> wanted;
  std::map<std::pair<dev_t, ino_t>, int> opened;
  for (const DrivePlan::Entry& entry : plan.drives) {
    if (entry.empty) continue;
    const int fd = openForLock(entry);
    if (fd < 0) continue;  // a floppy drive without its disk: nothing to protect yet
    struct stat info {};
    if (::fstat(fd, &info) != 0 || (entry.image && !S_ISREG(info.st_mode))) {
      ::close(fd);
      continue;
    }
    const auto key = std::make_pair(info.st_dev, info.st_ino);
    Wanted& want = wanted[key];
    const bool writes = mayWrite(entry, info);
    if (want.entry == nullptr || (writes && !want.exclusive)) want.entry = &entry;
    want.exclusive = want.exclusive || writes;
    if (!opened.emplace(key, fd).second) {
      ::close(fd);
    } else {
      locks.hold(fd);
    }
  }
  for (const auto& [key, want] : wanted) {
    const int fd = opened.at(key);
    if (::flock(fd, (want.exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) == 0) continue;
    if (errno != EWOULDBLOCK) continue;  // no locks on this file system
    throw DriveUnusable(std::string("drive ") + want.entry->letter + ": " +
                        want.entry->host.path.string() + ": in use by another run");
  }
  return locks;
}

}  // namespace host
