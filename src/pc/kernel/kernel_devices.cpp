// Character devices named in paths. DOS looks for a device name before it
// looks at the disk, so "C:\FK3\NUL" is the null device, found in C:\FK3 as
// in every other directory, and no call ever makes, opens or deletes a file
// or a directory of such a name on a drive.

#include "pc/kernel/dos_time.h"
#include "pc/kernel/kernel_internal.h"

namespace pc::kernel {

// The directory before the device's name must exist, which is what lets a
// batch file test "IF EXIST DIR\NUL" for a directory.
Kernel::Result Kernel::deviceDirectory(const Target& target) {
  const Path directory(target.path.begin(), target.path.end() - 1);
  if (directory.empty())
    return guarded(target.drive, ReadyCheck::first, [] { return Status::success(); });
  Drive& drive = *target.backend;
  DirEntry entry;
  const Result found =
      guarded(target.drive, ReadyCheck::first, [&] { return drive.stat(directory, entry); });
  if (found.outcome == Outcome::refused ||
      (found.outcome == Outcome::ok && !(entry.attributes & attr::directory))) {
    return {Outcome::refused, error::pathNotFound};
  }
  return found;
}

void Kernel::refuseDevice(Registers& r, const Target& target, std::uint16_t code) {
  if (settle(r, deviceDirectory(target))) refuse(r, code);
}

void Kernel::openDevice(Registers& r, int handle, const Target& target, Access access) {
  if (!settle(r, deviceDirectory(target))) return;
  auto open = std::make_unique<OpenFile>();
  switch (*target.device) {
    case CharacterDevice::console:
      open->kind = OpenFile::Kind::console;
      break;
    case CharacterDevice::auxiliary:
      open->kind = OpenFile::Kind::auxiliary;
      break;
    case CharacterDevice::printer:
      open->kind = OpenFile::Kind::printer;
      break;
    case CharacterDevice::null:
    case CharacterDevice::clock:
      // The clock's time records are not kept: it reads nothing and takes
      // every write, as NUL does.
      open->kind = OpenFile::Kind::null;
      break;
  }
  open->drive = target.drive;
  open->access = access;
  installHandle(r, handle, std::move(open));
}

// A search finds a device under its own name, with the device bit and the
// time of asking, as DOS 3 and later report it.
DirEntry Kernel::deviceEntry(const Target& target) {
  DirEntry entry;
  const std::string& name = target.path.back();
  entry.name = name.substr(0, name.find('.'));
  entry.attributes = attr::device;
  entry.stamp = stampOf(std::time(nullptr));
  return entry;
}

}  // namespace pc::kernel
