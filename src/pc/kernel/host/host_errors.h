#pragma once

#include "pc/kernel/drive.h"

// The one place where failures of the host's file system become what DOS
// reports: a DOS error code or a device error for INT 24h. docs/dos-kernel.md
// lists the table.
namespace pc::kernel {

// What was being done when the host call failed; the same errno means
// different things to DOS in different requests.
enum class HostOp : std::uint8_t {
  lookup,   // finding an entry (open, stat, search, chdir)
  makeDir,  // creating a directory
  create,   // creating or truncating a file
  read,     // reading file data
  write,    // writing file data or changing an entry
};

// `inLastComponent`: ENOENT names a missing file (2) when the last
// component was missing, a missing directory (3) otherwise.
Status hostFailure(int err, HostOp op, bool inLastComponent = true);

// The host can take no more of a file: its disk or the user's quota is
// full, or the file reached the size this process may write. To DOS each
// is a full disk.
bool hostIsFull(int err);

// Written data that the host refused after DOS had answered the writes:
// they cannot come back short any more, so it is a write fault, as DOS
// reports a buffer it cannot write.
Status lateWriteFault();

}  // namespace pc::kernel
