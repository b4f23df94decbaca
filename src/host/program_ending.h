#pragma once

#include "host/drive_setup.h"
#include "host/ending.h"
#include "host/key_waits.h"
#include "host/running_digest.h"
#include "pc/kernel/kernel.h"
#include "pc/machine.h"

namespace host {

// Runs the program on the composed PC, from its first instruction to its
// end, and says how it ended: its own return code (0, 2, 3), 65 when a key
// script ran out while it waited for a key, 128+N when signal N ended it, 70
// for an internal error. A file the program had open when a signal or an
// error ended it is left to the kernel to remove. The target is where the
// program created its files on the plan's drives; the files, what the copy
// did to each. `onKeyWait` hears every new screen the program waits at.
// With `productDigests`, each product file the copy reads to its end has the
// digest of the bytes it read (FileOutcome::productDigest); without, nothing
// is hashed.
//
// Anything else that ends the run (a front end's own way to stop it) is let
// through to the front end.
Ending programEnding(pc::Machine& machine, pc::kernel::Kernel& kernel, const DrivePlan& plan,
                     const KeyWaits::Listener& onKeyWait = {},
                     const DigestStarter& productDigests = {});

}  // namespace host
