#pragma once

#include <optional>
#include <vector>

#include "host/default_places.h"
#include "host/options.h"
#include "pc/kernel/drive_options.h"
#include "pc/kernel/host/host_drive.h"
#include "pc/kernel/kernel.h"

namespace host {

// The drives of a run as the kernel gets them.
struct DrivePlan {
  struct Entry {
    char letter = 'A';
    bool empty = false;  // a floppy drive without a disk
    bool image = false;  // host names a disk image file, not a directory
    pc::kernel::DriveOptions host;
    pc::kernel::FixedSpace space = {};  // a directory's; an image has its own figures
    // The default drive C: of a run that does not make it, not made yet: a
    // hard disk with nothing on it, which the kernel sees as one without a
    // disk, so that every file looked for there is missing.
    bool notMadeYet = false;
  };
  std::vector<Entry> drives;  // in letter order
  char current = 'A';
};

// The drives the options name, or the default pair; checks that each
// directory or disk image can be used (DriveUnusable) and that --current names one of
// them (UsageError). The default drive C: is made when it is missing, unless
// `missing` says that the run only looks (a verification).
DrivePlan planDrives(const Options& options, MissingDriveC missing = MissingDriveC::Made);

// Mounts the plan's drives and makes its current drive current.
void mountDrives(const DrivePlan& plan, pc::kernel::Kernel& kernel);

}  // namespace host
