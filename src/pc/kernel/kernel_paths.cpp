// Path functions: make and change directory, delete a file, attributes.

#include "pc/kernel/kernel_internal.h"

namespace pc::kernel {

namespace {

// The longest directory path, "X:\" included: a current directory must fit
// DOS's 67-byte buffer with its zero byte and the one a program appends.
constexpr std::size_t kMaxDirectoryBytes = 66;

}  // namespace

// The checks run in a fixed order, and the first that fails decides the error code. The drive is
// not asked to make anything until the name has passed them all.
void Kernel::makeDirectory(Registers& r) {
  std::optional<Target> target = resolve(r, Wildcards::refusedAsPathNotFound, BadName::asResolved);
  if (!target) return;
  if (target->trailingSeparator) return refuse(r, error::pathNotFound);
  if (target->path.empty()) return refuse(r, error::accessDenied);
  // The limit is inclusive: a path of 66 bytes passes and one of 67 is refused.
  if (canonicalLength(target->path) > kMaxDirectoryBytes) return refuse(r, error::accessDenied);
  // A device cannot become a directory; its name stays the device's.
  if (target->device) return refuseDevice(r, *target, error::accessDenied);
  Drive& drive = *target->backend;
  if (settle(r, guarded(target->drive, ReadyCheck::first,
                        [&] { return drive.makeDirectory(target->path); }))) {
    r.carry = false;
  }
}

void Kernel::changeDirectory(Registers& r) {
  std::optional<Target> target =
      resolve(r, Wildcards::refusedAsPathNotFound, BadName::pathNotFound);
  if (!target) return;
  // A path too long is path not found here, though makeDirectory answers the same length with
  // access denied.
  if (target->trailingSeparator || canonicalLength(target->path) > kMaxDirectoryBytes) {
    return refuse(r, error::pathNotFound);
  }
  if (target->device) return refuse(r, error::pathNotFound);
  DirEntry entry;
  const Result result = readEntry(*target, entry);
  // Whatever code the drive refused with becomes path not found. A critical error that was
  // answered "fail" is not a refusal, so it goes on to settle with its own code.
  if (result.outcome == Outcome::refused) return refuse(r, error::pathNotFound);
  if (!settle(r, result)) return;
  if (!(entry.attributes & attr::directory)) return refuse(r, error::pathNotFound);
  // Only the slot of the drive named in the path changes; the current drive stays as it was.
  currentDirectories_[target->drive] = std::move(target->path);
  r.carry = false;
}

// A retry after a critical error repeats the ready check and the stat together. A refusal keeps
// the drive's own code, which callers pass on or replace.
Kernel::Result Kernel::readEntry(const Target& target, DirEntry& entry) {
  return guarded(target.drive, ReadyCheck::first,
                 [&] { return target.backend->stat(target.path, entry); });
}

void Kernel::deleteFile(Registers& r) {
  std::optional<Target> target = resolve(r, Wildcards::refusedAsPathNotFound, BadName::asResolved);
  if (!target) return;
  if (target->trailingSeparator) return refuse(r, error::pathNotFound);
  if (target->path.empty()) return refuse(r, error::accessDenied);
  if (target->device) return refuseDevice(r, *target, error::accessDenied);
  Drive& drive = *target->backend;
  DirEntry entry;
  // The entry is read before anything is removed, because its attributes and its id decide whether
  // the file may go.
  if (!settle(r, readEntry(*target, entry))) return;
  if (entry.attributes & (attr::directory | attr::readOnly | attr::volume)) {
    return refuse(r, error::accessDenied);
  }
  if (isOpen(entry.id)) return refuse(r, error::sharingViolation);
  // The ready check is skipped because readEntry has just made it.
  if (settle(r, guarded(target->drive, ReadyCheck::skip,
                        [&] { return drive.remove(target->path); }))) {
    r.carry = false;
  }
}

void Kernel::attributes(Registers& r) {
  if (r.al() > 1) return refuse(r, error::invalidFunction, 1);
  std::optional<Target> target =
      resolve(r, Wildcards::refusedAsPathNotFound, BadName::pathNotFound);
  if (!target) return;
  if (target->trailingSeparator) return refuse(r, error::pathNotFound);
  // A device has no directory entry whose attributes could be read or set.
  if (target->device) return refuseDevice(r, *target, error::fileNotFound);
  Drive& drive = *target->backend;
  DirEntry entry;
  if (!settle(r, readEntry(*target, entry))) return;
  if (r.al() == 0) {
    r.cx = entry.attributes;
    r.carry = false;
    return;
  }
  const std::uint8_t settable = attr::readOnly | attr::hidden | attr::system | attr::archive;
  // The complement is taken as an int, so it covers the high byte of CX too: 0x0100 is refused,
  // and the narrowing below loses nothing. The root's attributes can be asked for above but not
  // set.
  if ((r.cx & ~settable) != 0 || target->path.empty()) return refuse(r, error::accessDenied);
  // Only files held outside DOS are refused; one open through a handle here may still have its
  // attributes set.
  if (isHeldOutside(entry.id)) return refuse(r, error::sharingViolation);
  const auto wanted = static_cast<std::uint8_t>(r.cx);
  if (settle(r, guarded(target->drive, ReadyCheck::skip,
                        [&] { return drive.setAttributes(target->path, wanted); }))) {
    r.carry = false;
  }
}

}  // namespace pc::kernel
