#pragma once

#include <vector>

#include "host/drive_setup.h"

namespace host {

// The advisory locks (flock) a run holds on its drives' host directories and
// image files, released when the run ends. Two runs writing one FAT image
// would cross-link its clusters, and two copying into one directory would
// leave files that match neither source; so a drive the run may write takes
// an exclusive lock, and a write-protected one a shared lock, which lets any
// number of runs read one disk at a time.
class DriveLocks {
 public:
  DriveLocks() = default;
  ~DriveLocks();
  DriveLocks(DriveLocks&& other) noexcept;
  DriveLocks& operator=(DriveLocks&&) = delete;
  DriveLocks(const DriveLocks&) = delete;
  DriveLocks& operator=(const DriveLocks&) = delete;

  void hold(int fd) { fds_.push_back(fd); }

 private:
  std::vector<int> fds_;
};

// Locks every drive of the plan whose directory or image is there. Drives
// that reach one host directory or image (a floppy mapped onto the target)
// share one lock of the stronger kind, so a run never refuses itself.
// Throws DriveUnusable naming the drive when another run holds a lock that
// excludes this run's. A file system without locks is not a refusal.
DriveLocks lockDrives(const DrivePlan& plan);

}  // namespace host
