#pragma once

#include <cstddef>
#include <vector>

#include "host/run_picture.h"

namespace host {

// The advisory locks (flock) a run holds on its drives' host directories and
// image files, released when the run ends. Two runs writing one FAT image
// would cross-link its clusters, and two copying into one directory would
// leave files that match neither source; so a drive the run may write takes
// an exclusive lock, and a write-protected one a shared lock, which lets any
// number of runs read one disk at a time. A loop device locks the file
// behind it, so a run on the device and a run on the file, or on another
// loop device over it, are two runs on one disk.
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

// Locks every drive of the picture whose directory, image or loop device's
// file is there, and the directories above them. Drives that reach one host
// object (a floppy mapped onto the target, a loop device and its file, a
// drive inside another drive of the run) share one lock of the stronger
// kind, so a run never refuses itself. Throws DriveUnusable naming the drive
// when another run holds a lock that excludes this run's, when an object
// that is there cannot be opened to be locked (too many open files), or when
// the host has fewer descriptors free than `descriptorsBesides` (what the
// rest of the run needs, the drives' own locks counted) and those of the
// directories above. A file system without locks is not a refusal, nor a
// directory above that this process may not open for reading.
DriveLocks lockDrives(const RunPicture& picture, std::size_t descriptorsBesides);

}  // namespace host
