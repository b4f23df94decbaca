#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/drive_setup.h"
#include "host/file_outcome.h"
#include "host/reading_interruption.h"
#include "host/running_digest.h"
#include "pc/kernel/kernel.h"

namespace host {

// An installation compared with the product disk: each manifest file in the
// installed directory against the file of that name on the disk in A:, byte
// for byte, through the drives as DOS sees them. Nothing is written.
struct Verification {
  std::string dosPath;                  // the installed directory, "C:\FK3"
  std::optional<std::string> hostPath;  // where it is on the host, or its disk image
  std::vector<FileOutcome> files;       // Same, Differs or Missing, in manifest order
  int status = 0;                       // 0 all the same, 1 some differ, 66 or 128+N see complaint
  // Why there is no verdict: the product disk could not be read, or a
  // signal ended the comparison.
  std::string complaint;
};

// Compares the installation in `dosPath` (a DOS path on the plan's drives,
// as the installer's field takes it) with the product disk in A:. Throws
// UsageError when `dosPath` is not a path on one of the drives. With
// `productDigests`, each product file read to its end has the digest of the
// bytes compared. A signal from `interruption` ends the comparison with
// 128+N: what was not compared is then neither the same nor different.
Verification verifyInstallation(const pc::kernel::Kernel& kernel, const DrivePlan& plan,
                                const std::string& dosPath,
                                const DigestStarter& productDigests = {},
                                const Interruption& interruption = {});

// What a verification's status means: "the installation is intact", "the
// installation differs from the product disk", or the exit status's own
// meaning.
std::string verificationMeaning(int status);

}  // namespace host
