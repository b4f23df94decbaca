#include "host/descriptor_room.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "host/drive_unusable.h"
#include "pc/kernel/kernel.h"

namespace host {
namespace {

// Per drive: its lock, its disk (a directory or an image file), and a new
// disk's while a file is still open on the old one.
constexpr std::size_t kPerDrive = 3;
// The default drives, A: and C:.
constexpr std::size_t kDefaultDrives = 2;
// The screen dump, the trace, the recording, the WAV file, the report and
// the storyboard's screen being written.
constexpr std::size_t kOutputs = 6;
// The terminal, and what a sound system keeps open (its connection, a
// wake-up descriptor or two).
constexpr std::size_t kTerminalAndSound = 8;
// A request walks a path one directory descriptor at a time and holds the
// parent of its file and the file while it opens it; a path of a dozen
// directories, links followed, is as deep as programs go.
constexpr std::size_t kOneRequest = 16;
// The DOS handles a program may hold files open through: the table less
// the five standard devices.
constexpr std::size_t kProgramFiles = pc::kernel::Kernel::kHandles - 5;

}  // namespace

std::size_t descriptorsNeeded(const Options& options) {
  const std::size_t drives =
      options.drives.empty() && options.noDisk.empty() ? kDefaultDrives : options.drives.size();
  return drives * kPerDrive + kOutputs + kTerminalAndSound + kOneRequest + kProgramFiles;
}

void requireDescriptors(std::size_t needed) {
  // Counted by taking them: the lowest free descriptors are what the run's
  // opens will get.
  std::vector<int> taken;
  while (taken.size() < needed) {
    const int fd = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    if (fd < 0) break;
    taken.push_back(fd);
  }
  const int error = errno;
  for (const int fd : taken) ::close(fd);
  if (taken.size() >= needed) return;
  if (error != EMFILE) return;  // some other trouble, which the opens will tell
  rlimit limit{};
  ::getrlimit(RLIMIT_NOFILE, &limit);
  throw DriveUnusable("too few file descriptors: the limit on open files (ulimit -n " +
                      std::to_string(limit.rlim_cur) + ") leaves " + std::to_string(taken.size()) +
                      " free, and the run needs " + std::to_string(needed));
}

}  // namespace host
