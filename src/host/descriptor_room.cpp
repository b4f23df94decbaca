#include "host/descriptor_room.h"

#include <poll.h>
#include <sys/resource.h>

#include <algorithm>
#include <optional>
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

// The descriptors free under `limit`, counted until `needed` are found: the
// lowest free ones are what the run's opens will get. One poll() tells of a
// whole range of descriptor numbers at once (POLLNVAL for each that is not
// open) and needs no descriptor of its own, where taking the free ones cost
// a dup and a close each. The ranges grow as they go, so a process holding
// many descriptors costs a few calls. None when poll fails: some other
// trouble, which the opens will tell.
std::optional<std::size_t> freeUnder(rlim_t limit, std::size_t needed) {
  std::size_t free = 0;
  std::vector<pollfd> range;
  for (rlim_t from = 0; free < needed && from < limit;) {
    const rlim_t to = std::min<rlim_t>(limit, from + std::max<rlim_t>(2 * (needed - free), from));
    range.clear();
    for (rlim_t fd = from; fd < to; ++fd) range.push_back(pollfd{static_cast<int>(fd), 0, 0});
    if (::poll(range.data(), range.size(), 0) < 0) return std::nullopt;
    free += static_cast<std::size_t>(std::count_if(
        range.begin(), range.end(), [](const pollfd& p) { return (p.revents & POLLNVAL) != 0; }));
    from = to;
  }
  return free;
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
  const std::optional<std::size_t> free = freeUnder(limit.rlim_cur, needed);
  if (!free || *free >= needed) return;
  throw DriveUnusable("too few file descriptors: the limit on open files (ulimit -n " +
                      std::to_string(limit.rlim_cur) + ") leaves " + std::to_string(*free) +
                      " free, and the run needs " + std::to_string(needed));
}

}  // namespace host
