#pragma once

// The kernel's private records, shared by the files that make up the
// kernel. Nothing outside src/pc/kernel includes this.

#include <ctime>

#include "pc/kernel/dos_name.h"
#include "pc/kernel/kernel.h"

namespace pc::kernel {

struct Kernel::OpenFile {
  enum class Kind : std::uint8_t { file, console, auxiliary, printer, null };
  Kind kind = Kind::file;
  std::uint8_t drive = 0;
  Path path;
  std::unique_ptr<File> file;
  Access access = Access::readWrite;
  EntryId id;
  // The stamp that 57h/00 reports: as read at the open, or as 57h/01 set it.
  Stamp stamp;
  bool written = false;
  bool keepStamp = false;
  bool createdByRun = false;

  bool readable() const { return access != Access::write; }
  bool writable() const { return access != Access::read; }
  // What the entry takes at close: a time set through 57h/01 stays; a file
  // written since gets the time of the close; an untouched one keeps its own.
  std::optional<Stamp> stampAtClose(std::time_t now) const;
};

struct Kernel::Search {
  std::uint32_t serial = 0;
  std::uint8_t drive = 0;
  FcbName pattern{};
  std::uint8_t mask = 0;
  std::vector<DirEntry> matches;
};

struct Kernel::Target {
  std::uint8_t drive = 0;
  Path path;
  bool trailingSeparator = false;
  Drive* backend = nullptr;
  std::optional<CharacterDevice> device;
};

struct Kernel::CriticalCause {
  std::uint8_t deviceCode = 0;
  Area area = Area::system;
  Transfer transfer = Transfer::read;
  std::uint16_t extendedCode = 0;
};

template <class Operation>
Kernel::Result Kernel::guarded(std::uint8_t drive, ReadyCheck readyCheck, Operation&& operation) {
  for (;;) {
    Status status;
    std::optional<CriticalCause> cause = armed_ ? takeInjected(status) : std::nullopt;
    if (!cause && status.ok() && readyCheck == ReadyCheck::first) status = drives_[drive]->ready();
    if (!cause && status.ok()) status = operation();
    if (!cause && status.kind == Status::Kind::ok) return {};
    if (!cause && status.kind == Status::Kind::refused) return {Outcome::refused, status.code};
    if (!cause) {
      const auto code = static_cast<std::uint8_t>(status.code);
      cause = CriticalCause{code, status.area, status.transfer, extendedCodeOfDevice(code)};
    }
    switch (critical(drive, *cause)) {
      case Answer::retry:
        continue;
      case Answer::ignore:
        return {Outcome::ignored, 0};
      case Answer::fail:
        return {Outcome::failed, error::failOnCritical};
    }
  }
}

}  // namespace pc::kernel
