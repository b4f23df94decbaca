// Handle functions: create, open, close, read, write and the file's time.

#include <algorithm>

#include "pc/kernel/dos_time.h"
#include "pc/kernel/kernel_internal.h"
#include "pc/requests.h"

namespace pc::kernel {

namespace {

// The light grey on black that console output through DOS is written in.
constexpr std::uint8_t kTeletypeColour = 0x07;

constexpr std::uint8_t kCreatableAttributes =
    attr::readOnly | attr::hidden | attr::system | attr::archive;

}  // namespace

std::optional<Stamp> Kernel::OpenFile::stampAtClose(std::time_t now) const {
  if (keepStamp) return stamp;
  if (written) return stampOf(now);
  return std::nullopt;
}

int Kernel::freeHandle() const {
  for (std::size_t h = 0; h < kHandles; ++h) {
    if (!handles_[h]) return static_cast<int>(h);
  }
  return -1;
}

Kernel::OpenFile* Kernel::fileAt(std::uint16_t handle) {
  return handle < kHandles ? handles_[handle].get() : nullptr;
}

// Entry ids name the file itself, whichever drive reaches it: two drives
// may map the same host directory, and a copy between them must not
// truncate its own source.
bool Kernel::isOpen(const EntryId& id) const {
  if (isHeldOutside(id)) return true;
  return std::any_of(handles_.begin(), handles_.end(), [&](const auto& open) {
    return open && open->kind == OpenFile::Kind::file && open->id == id;
  });
}

bool Kernel::isHeldOutside(const EntryId& id) const {
  return std::find(heldOutside_.begin(), heldOutside_.end(), id) != heldOutside_.end();
}

// Several handles on one file, through one drive or two that reach the same
// host directory, must each see what the others wrote, so none of them may
// keep bytes back while another is open.
void Kernel::shareHandlesOf(const EntryId& id) {
  const auto holds = [&](const std::unique_ptr<OpenFile>& open) {
    return open && open->kind == OpenFile::Kind::file && open->file && open->id == id;
  };
  const auto holders = std::count_if(handles_.begin(), handles_.end(), holds);
  for (const std::unique_ptr<OpenFile>& open : handles_) {
    if (holds(open)) open->file->setShared(holders > 1);
  }
}

void Kernel::installHandle(Registers& r, int handle, std::unique_ptr<OpenFile> file) {
  handles_[static_cast<std::size_t>(handle)] = std::move(file);
  r.carry = false;
  r.ax = static_cast<std::uint16_t>(handle);
}

void Kernel::createFile(Registers& r) {
  // DOS looks for a free handle before it reads the name.
  const int handle = freeHandle();
  if (handle < 0) return refuse(r, error::tooManyOpenFiles, 1);
  std::optional<Target> target = resolve(r, Wildcards::refusedAsFileNotFound, BadName::asResolved);
  if (!target) return;
  if ((r.cx & ~kCreatableAttributes) != 0) return refuse(r, error::accessDenied, 1);
  if (target->trailingSeparator) return refuse(r, error::pathNotFound);
  if (target->path.empty()) return refuse(r, error::accessDenied);
  if (target->device) return openDevice(r, handle, *target, Access::readWrite);
  Drive& drive = *target->backend;
  DirEntry existing;
  const Result found = readEntry(*target, existing);
  if (found.outcome == Outcome::ok) {
    const std::uint8_t guardedBits = existing.attributes & (attr::hidden | attr::system);
    if ((existing.attributes & (attr::directory | attr::readOnly | attr::volume)) ||
        (guardedBits & ~r.cx)) {
      return refuse(r, error::accessDenied);
    }
    // No copy may truncate the file it reads from.
    if (isOpen(existing.id)) return refuse(r, error::sharingViolation);
  } else if (found.outcome != Outcome::refused || found.code != error::fileNotFound) {
    settle(r, found);
    return;
  }
  auto open = std::make_unique<OpenFile>();
  DirEntry entry;
  const auto attributes = static_cast<std::uint8_t>((r.cx & kCreatableAttributes) | attr::archive);
  const Result created = guarded(target->drive, ReadyCheck::skip, [&] {
    return drive.create(target->path, attributes, open->file, entry);
  });
  if (!settle(r, created)) return;
  open->drive = target->drive;
  open->path = target->path;
  open->access = Access::readWrite;
  open->id = entry.id;
  open->stamp = entry.stamp;
  open->createdByRun = true;
  installHandle(r, handle, std::move(open));
}

void Kernel::openFile(Registers& r) {
  const std::uint8_t access = r.al() & open_mode::accessBits;
  const std::uint8_t sharing = (r.al() >> open_mode::sharingShift) & open_mode::sharingBits;
  if (access > open_mode::readWrite || sharing > open_mode::lastSharingMode) {
    return refuse(r, error::invalidAccess, 1);
  }
  const int handle = freeHandle();
  if (handle < 0) return refuse(r, error::tooManyOpenFiles, 1);
  std::optional<Target> target = resolve(r, Wildcards::refusedAsFileNotFound, BadName::asResolved);
  if (!target) return;
  if (target->trailingSeparator) return refuse(r, error::pathNotFound);
  if (target->path.empty()) return refuse(r, error::accessDenied);
  if (target->device) return openDevice(r, handle, *target, static_cast<Access>(access));
  auto open = std::make_unique<OpenFile>();
  open->access = static_cast<Access>(access);
  DirEntry entry;
  Drive& drive = *target->backend;
  const Result opened = guarded(target->drive, ReadyCheck::first, [&] {
    return drive.open(target->path, open->access, open->file, entry);
  });
  if (!settle(r, opened)) return;
  if ((entry.attributes & attr::readOnly) && open->writable()) {
    open->file->close(std::nullopt);
    return refuse(r, error::accessDenied);
  }
  if (isHeldOutside(entry.id)) {
    open->file->close(std::nullopt);
    return refuse(r, error::sharingViolation);
  }
  open->drive = target->drive;
  open->path = target->path;
  open->id = entry.id;
  open->stamp = entry.stamp;
  installHandle(r, handle, std::move(open));
  shareHandlesOf(entry.id);
}

void Kernel::closeFile(Registers& r) {
  OpenFile* open = fileAt(r.bx);
  if (!open) return refuse(r, error::invalidHandle, 1);
  // The handle is free from here on, whatever the close meets: a failed
  // close is not retried by closing again.
  std::unique_ptr<OpenFile> closing = std::move(handles_[r.bx]);
  r.carry = false;
  if (!closing->file) return;
  const std::optional<Stamp> stamp = closing->stampAtClose(std::time(nullptr));
  settle(r, guarded(closing->drive, ReadyCheck::skip, [&] { return closing->file->close(stamp); }));
  shareHandlesOf(closing->id);
}

void Kernel::readFile(Registers& r) {
  OpenFile* open = fileAt(r.bx);
  if (!open) return refuse(r, error::invalidHandle, 1);
  if (!open->readable() || r.cx > r.dsDx.size()) return refuse(r, error::accessDenied);
  const std::span<std::uint8_t> buffer = r.dsDx.first(r.cx);
  if (!open->file) {
    if (open->kind != OpenFile::Kind::console) {
      r.carry = false;
      r.ax = 0;
      return;
    }
    readConsole(r, buffer);
    return;
  }
  File& file = *open->file;
  std::uint32_t count = 0;
  const Result result =
      guarded(open->drive, ReadyCheck::skip, [&] { return file.read(buffer, count); });
  if (!settle(r, result)) return;
  if (result.outcome == Outcome::ignored) {
    // The unreadable sectors count as read; what the buffer holds there is
    // whatever it held.
    const std::uint32_t position = file.position();
    count = position < file.size() ? std::min<std::uint32_t>(r.cx, file.size() - position) : 0;
    file.seek(position + count);
  }
  r.carry = false;
  r.ax = static_cast<std::uint16_t>(count);
}

void Kernel::writeFile(Registers& r) {
  OpenFile* open = fileAt(r.bx);
  if (!open) return refuse(r, error::invalidHandle, 1);
  if (!open->writable() || r.cx > r.dsDx.size()) return refuse(r, error::accessDenied);
  const std::span<const std::uint8_t> data = r.dsDx.first(r.cx);
  if (!open->file) {
    if (open->kind == OpenFile::Kind::console) writeConsole(data);
    r.carry = false;
    r.ax = r.cx;
    return;
  }
  File& file = *open->file;
  std::uint32_t count = 0;
  // A write of nothing sets the file's end at the position.
  const Result result = guarded(open->drive, ReadyCheck::skip, [&] {
    return data.empty() ? file.truncate() : file.write(data, count);
  });
  open->written = true;
  open->keepStamp = false;
  if (!settle(r, result)) return;
  if (result.outcome == Outcome::ignored) {
    // The data is lost, as DOS loses it, but the position moves on.
    count = r.cx;
    file.seek(file.position() + count);
  }
  r.carry = false;
  r.ax = static_cast<std::uint16_t>(count);
}

void Kernel::fileTimes(Registers& r) {
  if (r.al() > 1) return refuse(r, error::invalidFunction, 1);
  OpenFile* open = fileAt(r.bx);
  if (!open) return refuse(r, error::invalidHandle, 1);
  r.carry = false;
  if (!open->file) {
    // A device has no entry; it reports the time of asking.
    const Stamp now = stampOf(std::time(nullptr));
    if (r.al() == 0) {
      r.cx = now.time;
      r.dx = now.date;
    }
    return;
  }
  if (r.al() == 0) {
    r.cx = open->stamp.time;
    r.dx = open->stamp.date;
  } else {
    open->stamp = Stamp{r.cx, r.dx};
    open->keepStamp = true;
  }
}

bool Kernel::readConsole(Registers& r, std::span<std::uint8_t> buffer) {
  // A line from the keyboard through the BIOS, echoed, ended by Enter.
  std::size_t count = 0;
  while (count < buffer.size()) {
    const std::uint8_t c =
        Interrupt(machine_, interrupt::keyboard, Request(keyboard_fn::readKey)).al();
    buffer[count++] = c;
    writeConsole(std::span<const std::uint8_t>(&c, 1));
    if (c == '\r') {
      if (count < buffer.size()) buffer[count++] = '\n';
      const std::uint8_t lf = '\n';
      writeConsole(std::span<const std::uint8_t>(&lf, 1));
      break;
    }
  }
  r.carry = false;
  r.ax = static_cast<std::uint16_t>(count);
  return true;
}

void Kernel::writeConsole(std::span<const std::uint8_t> data) {
  for (const std::uint8_t c : data) {
    Registers teletype = Request(video_fn::teletype, c);
    teletype.setBl(kTeletypeColour);
    machine_.interrupt(interrupt::video, teletype);
  }
}

}  // namespace pc::kernel
