#include "host/drive_setup.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "host/default_places.h"
#include "host/drive_unusable.h"
#include "host/usage_error.h"
#include "pc/kernel/empty_drive.h"
#include "pc/kernel/fat/fat_drive.h"
#include "pc/kernel/fat/fat_geometry.h"
#include "pc/kernel/host/host_drive.h"

namespace host {
namespace fs = std::filesystem;

namespace {

std::string driveName(char letter) {
  return std::string("drive ") + letter + ":";
}

[[noreturn]] void refuse(const DrivePlan::Entry& entry, const std::string& why) {
  throw DriveUnusable(driveName(entry.letter) + " " + entry.host.path.string() + ": " + why);
}

// What a hard disk's image file holds where a drive looks for a volume.
enum class Fat { Usable, Fat32, None };

// Whether the file holds a FAT12 or FAT16 volume where a drive looks for
// one, or a FAT32 one, which DOS does not read; a block device is taken as
// it is. Opened without waiting, so a FIFO swapped in cannot hang the start.
Fat volumeIn(const fs::path& image) {
  const int fd = ::open(image.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return Fat::None;
  struct stat info {};
  Fat found = Fat::None;
  if (::fstat(fd, &info) == 0 && S_ISBLK(info.st_mode)) {
    // A device's medium may change or be missing at any time; what it holds
    // is judged by the drive at each request, as a real drive's disk is.
    found = Fat::Usable;
  } else if (S_ISREG(info.st_mode)) {
    const auto read = [fd](std::uint64_t offset, std::span<std::uint8_t> buffer) {
      const ssize_t got = ::pread(fd, buffer.data(), buffer.size(), static_cast<off_t>(offset));
      return got == static_cast<ssize_t>(buffer.size());
    };
    if (pc::kernel::locateVolume(read, static_cast<std::uint64_t>(info.st_size))) {
      found = Fat::Usable;
    } else if (pc::kernel::holdsFat32(read)) {
      found = Fat::Fat32;
    }
  }
  ::close(fd);
  return found;
}

// A floppy drive's directory or image may be missing (no disk in the
// drive); any other must be there and readable. An image that cannot be
// written is a write-protected disk, not an unusable one. A path the host
// cannot even look up (too long, a loop of links, no search permission) is
// refused now, with the system's reason, rather than at the first prompt.
void checkPath(const DrivePlan::Entry& entry) {
  const fs::path& path = entry.host.path;
  const char* kind = entry.image ? "disk image" : "directory";
  std::error_code error;
  const auto status = fs::status(path, error);
  if (error && error != std::errc::no_such_file_or_directory &&
      error != std::errc::not_a_directory) {
    refuse(entry, error.message());
  }
  if (!fs::exists(status)) {
    if (entry.host.floppy) return;
    refuse(entry, std::string("no such ") + kind);
  }
  if (entry.image) {
    if (access(path.c_str(), R_OK) != 0) refuse(entry, "cannot be read");
    // A floppy holding something else is an unformatted disk, which DOS
    // meets at the prompt; a hard disk that is no FAT volume is a mistake
    // in the command line, told before the installer starts.
    if (!entry.host.floppy) {
      const Fat fat = volumeIn(path);
      if (fat == Fat::Fat32) refuse(entry, "FAT32 is not supported (FAT12 and FAT16 only)");
      if (fat == Fat::None) refuse(entry, "not a FAT disk image");
    }
    return;
  }
  if (!fs::is_directory(status)) refuse(entry, "not a directory");
  if (access(path.c_str(), R_OK | X_OK) != 0) refuse(entry, "cannot be read");
}

DrivePlan::Entry fromOption(const DriveOption& option) {
  DrivePlan::Entry entry;
  entry.letter = option.letter;
  entry.host.path = option.path;
  entry.host.floppy = option.floppy;
  entry.host.readOnly = option.readOnly;
  entry.space.size = option.sizeBytes;
  entry.space.free = option.freeBytes;
  entry.host.badFiles = option.badFiles;
  return entry;
}

void addDefaults(DrivePlan& plan) {
  const auto sample = findSampleDisk();
  if (!sample) {
    throw DriveUnusable(
        "drive A: the sample disk is not installed; give a disk with --drive A=DIR");
  }
  DrivePlan::Entry a;
  a.letter = 'A';
  a.host.path = *sample;
  a.host.floppy = true;
  a.host.readOnly = true;
  plan.drives.push_back(a);

  DrivePlan::Entry c;
  c.letter = 'C';
  c.host.path = defaultDriveC();
  plan.drives.push_back(c);
}

}  // namespace

DrivePlan planDrives(const Options& options) {
  DrivePlan plan;
  if (options.drives.empty() && options.noDisk.empty()) {
    addDefaults(plan);
  } else {
    for (const DriveOption& option : options.drives) plan.drives.push_back(fromOption(option));
    for (char letter : options.noDisk) {
      DrivePlan::Entry entry;
      entry.letter = letter;
      entry.empty = true;
      plan.drives.push_back(entry);
    }
  }
  std::sort(plan.drives.begin(), plan.drives.end(),
            [](const auto& a, const auto& b) { return a.letter < b.letter; });
  for (auto& entry : plan.drives) {
    if (entry.empty) continue;
    entry.image = pc::kernel::isDiskImagePath(entry.host.path);
    checkPath(entry);
  }

  auto mapped = [&](char letter) {
    return std::any_of(plan.drives.begin(), plan.drives.end(),
                       [&](const auto& entry) { return entry.letter == letter; });
  };
  if (options.current) {
    if (!mapped(*options.current)) {
      throw UsageError(std::string("--current ") + *options.current + ": no such drive");
    }
    plan.current = *options.current;
  } else {
    plan.current = mapped('A') ? 'A' : plan.drives.front().letter;
  }
  return plan;
}

void mountDrives(const DrivePlan& plan, pc::kernel::Kernel& kernel) {
  for (const auto& entry : plan.drives) {
    const auto number = static_cast<std::uint8_t>(entry.letter - 'A');
    if (entry.empty) {
      kernel.mount(number, std::make_unique<pc::kernel::EmptyDrive>());
    } else if (entry.image) {
      kernel.mount(number, pc::kernel::makeImageDrive(entry.host));
    } else {
      kernel.mount(number, std::make_unique<pc::kernel::HostDrive>(entry.host, entry.space));
    }
  }
  kernel.setCurrentDrive(static_cast<std::uint8_t>(plan.current - 'A'));
}

}  // namespace host
