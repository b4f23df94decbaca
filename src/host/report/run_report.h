#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "host/drive_setup.h"
#include "host/ending.h"
#include "host/options.h"
#include "host/reading_interruption.h"
#include "host/report/report.h"
#include "pc/kernel/kernel.h"

namespace host::report {

// The drives of a run as the report lists them, in letter order.
std::vector<Facts::Drive> reportDrives(const DrivePlan& plan);
// The same from the options alone, for a run refused before its drives
// were planned (the default drives are then not known).
std::vector<Facts::Drive> reportDrives(const Options& options);

// Whether the product files that the run did not read whole as it went are
// read through at the end for their SHA-256. A run ended by a signal is to
// end at once, not after reading the product disk (minutes on a real floppy
// drive): those files then have the size of their directory entry and no
// digest.
enum class Digests { Taken, Skipped };

// One report entry per manifest file. A file's size and SHA-256 are those
// of the bytes the run read from the product disk, as it read them (the
// outcome's productDigest); a file it did not read whole is read at the end
// through the kernel's drives (none without a kernel), unless `digests`
// says not to or a signal from `interruption` stops that reading: from
// then on, as for a run ended by a signal.
std::vector<Facts::File> reportFiles(const std::vector<FileOutcome>& files,
                                     const pc::kernel::Kernel* kernel,
                                     Digests digests = Digests::Taken,
                                     const Interruption& interruption = {});

// What every report tells first: the program's version, the exit status
// with its meaning, and when the run started and ended (now).
Facts endedFacts(int exitStatus, std::string meaning,
                 std::chrono::system_clock::time_point started);

// The facts of a run that ended so: `exitStatus` is the process's, which an
// output lost may have made 74. The kernel, where the run got as far as
// one, reads the product files the run did not read whole; a signal that
// comes meanwhile stops that reading and ends the run: the facts' exit
// status is then 128+N.
Facts runFacts(const Ending& ending, int exitStatus, std::vector<Facts::Drive> drives,
               const DrivePlan* plan, const pc::kernel::Kernel* kernel,
               std::chrono::system_clock::time_point started);

}  // namespace host::report
