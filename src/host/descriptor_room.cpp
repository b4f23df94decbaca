#include "host/descriptor_room.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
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

// The descriptors free below the limit, from the list of those open: one
// look instead of a system call for each. None where the list cannot be
// read (no /proc, or not even one descriptor free to read it with).
std::optional<std::size_t> freeByListing(rlim_t limit) {
  DIR* listing = ::opendir("/proc/self/fd");
  if (!listing) return std::nullopt;
  const int own = ::dirfd(listing);
  rlim_t open = 0;
  while (const dirent* entry = ::readdir(listing)) {
    const std::string_view name = entry->d_name;
    rlim_t fd = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), fd);
    // Not "." and "..", nor the listing's own descriptor, which is closed
    // again below; one at or above the limit takes no room under it.
    if (error != std::errc{} || end != name.data() + name.size() ||
        fd == static_cast<rlim_t>(own)) {
      continue;
    }
    if (fd < limit) ++open;
  }
  ::closedir(listing);
  const rlim_t free = limit - open;
  return free > SIZE_MAX ? SIZE_MAX : static_cast<std::size_t>(free);
}

// The same counted by taking them, up to `needed`: the lowest free
// descriptors are what the run's opens will get. None when the taking ends
// in some other trouble than the limit, which the opens will tell.
std::optional<std::size_t> freeByTaking(std::size_t needed) {
  std::vector<int> taken;
  while (taken.size() < needed) {
    const int fd = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    if (fd < 0) break;
    taken.push_back(fd);
  }
  const int error = errno;
  for (const int fd : taken) ::close(fd);
  if (taken.size() < needed && error != EMFILE) return std::nullopt;
  return taken.size();
}

}  // namespace

std::size_t descriptorsNeeded(const Options& options) {
  const std::size_t drives =
      options.drives.empty() && options.noDisk.empty() ? kDefaultDrives : options.drives.size();
  return drives * kPerDrive + kOutputs + kTerminalAndSound + kOneRequest + kProgramFiles;
}

void requireDescriptors(std::size_t needed) {
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return;
  std::optional<std::size_t> known = freeByListing(limit.rlim_cur);
  if (!known) known = freeByTaking(needed);
  if (!known || *known >= needed) return;
  throw DriveUnusable("too few file descriptors: the limit on open files (ulimit -n " +
                      std::to_string(limit.rlim_cur) + ") leaves " + std::to_string(*known) +
                      " free, and the run needs " + std::to_string(needed));
}

}  // namespace host
