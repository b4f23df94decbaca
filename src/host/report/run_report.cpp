/*
 * Turns the outcome of a run into the plain facts a report is written from: drives, files with
 * sizes and digests, target directory, error, exit status and times. runFacts leads: it gathers
 * the file entries first, since reading them can still change the exit status, then the common
 * facts, and adds the rest. A signal seen during that reading comes back through the interruption
 * callback, which both stops further hashing and decides the final status.
 */
#include "host/report/run_report.h"

#include <sys/stat.h>

#include <algorithm>
#include <system_error>
#include <utility>

#include "flow/installer_state.h"
#include "host/exit_status.h"
#include "host/host_place.h"
#include "host/report/product_digest.h"
#include "host/signals/interrupted.h"
#include "host/version.h"
#include "pc/kernel/fat/fat_drive.h"

namespace host::report {
namespace {

namespace fs = std::filesystem;

// Falls back to the path as given when no absolute one can be made, rather than throwing. The
// normalising is textual and follows no links: "/a/./b/../c" becomes "/a/c".
std::string absoluteText(const fs::path& path) {
  std::error_code error;
  const fs::path whole = fs::absolute(path, error);
  return (error ? path : whole).lexically_normal().string();
}

// A path that cannot be looked up counts as an "image"; only an existing block device is a
// "device".
std::string kindOf(const fs::path& path, bool image) {
  if (!image) return "directory";
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISBLK(info.st_mode) ? "device" : "image";
}

// Where the files were going: the directory the program created its files
// in, or else the one it named for the first of them.
std::optional<Facts::Target> targetOf(const Ending& ending, const DrivePlan* plan) {
  if (ending.target)
    return Facts::Target{ending.target->dosPath, absoluteText(ending.target->host)};
  if (plan == nullptr) return std::nullopt;
  // The first file with an installed place decides: its last component, the file name, is dropped
  // to leave the directory. If that has no host place there is no target, and later files are not
  // tried.
  for (const FileOutcome& file : ending.files) {
    if (!file.installed) continue;
    pc::kernel::Path directory = file.installed->path;
    directory.pop_back();
    const auto place = hostPlaceOf(*plan, file.installed->drive, directory);
    if (!place) return std::nullopt;
    return Facts::Target{dosPathText(file.installed->drive, directory), place->path.string()};
  }
  return std::nullopt;
}

}  // namespace

std::vector<Facts::Drive> reportDrives(const DrivePlan& plan) {
  std::vector<Facts::Drive> drives;
  for (const DrivePlan::Entry& entry : plan.drives) {
    if (entry.empty) {
      drives.push_back({entry.letter, std::nullopt, "no disk"});
      continue;
    }
    drives.push_back(
        {entry.letter, absoluteText(entry.host.path), kindOf(entry.host.path, entry.image)});
  }
  return drives;
}

std::vector<Facts::Drive> reportDrives(const Options& options) {
  std::vector<Facts::Drive> drives;
  for (const DriveOption& option : options.drives) {
    const bool image = pc::kernel::isDiskImagePath(option.path);
    drives.push_back({option.letter, absoluteText(option.path), kindOf(option.path, image)});
  }
  for (const char letter : options.noDisk) drives.push_back({letter, std::nullopt, "no disk"});
  // The empty drives were appended after the others, so sorting puts them in place: C and A with
  // no disk in B come out as A, B, C.
  std::sort(drives.begin(), drives.end(),
            [](const Facts::Drive& a, const Facts::Drive& b) { return a.letter < b.letter; });
  return drives;
}

std::vector<Facts::File> reportFiles(const std::vector<FileOutcome>& files,
                                     const pc::kernel::Kernel* kernel, Digests digests,
                                     const Interruption& interruption) {
  bool reading = digests == Digests::Taken;
  // Passes the caller's signal on to digestOf and notes it in `reading`, so one signal ends the
  // hashing of the current file and of those after it.
  const Interruption untilStopped = [&reading, &interruption] {
    const int signal = interruption ? interruption() : 0;
    reading = signal == 0;
    return signal;
  };
  std::vector<Facts::File> entries;
  for (const FileOutcome& file : files) {
    Facts::File entry;
    entry.name = file.name;
    if (file.hostPath) entry.hostPath = absoluteText(*file.hostPath);
    pc::kernel::Drive* drive =
        file.product && kernel != nullptr ? kernel->drive(file.product->drive) : nullptr;
    std::optional<Digest> digest = file.productDigest;
    // A digest taken during the run is preferred; the drive is read only without one.
    if (!digest && drive != nullptr && reading) {
      digest = digestOf(*drive, file.product->path, untilStopped);
    }
    if (digest) {
      entry.size = digest->size;
      entry.sha256 = digest->sha256;
    } else if (drive != nullptr && !reading) {
      // Only the size from the directory entry is given once reading is off. A digest that fails
      // without a signal leaves both size and digest unset.
      pc::kernel::DirEntry found;
      if (drive->ready().ok() && drive->stat(file.product->path, found).ok()) {
        entry.size = found.size;
      }
    }
    entry.status = std::string(fileStatusName(file.status));
    entry.error = file.error;
    entries.push_back(std::move(entry));
  }
  return entries;
}

// The end time is taken here, so work that belongs to the run has to be done before this call.
Facts endedFacts(int exitStatus, std::string meaning,
                 std::chrono::system_clock::time_point started) {
  Facts facts;
  facts.version = programVersion();
  facts.exitStatus = exitStatus;
  facts.exitMeaning = std::move(meaning);
  facts.started = started;
  facts.ended = std::chrono::system_clock::now();
  return facts;
}

Facts runFacts(const Ending& ending, int exitStatus, std::vector<Facts::Drive> drives,
               const DrivePlan* plan, const pc::kernel::Kernel* kernel,
               std::chrono::system_clock::time_point started) {
  const bool endedBySignal = exitStatus >= signals::Interrupted::kStatusBase;
  int stoppedBy = 0;
  // Keeps the signal that was polled, since reportFiles returns only entries. With signal 15, a
  // run that ended with 0 is reported as 143.
  const Interruption recorded = [&stoppedBy] { return stoppedBy = processInterruption(); };
  std::vector<Facts::File> files = reportFiles(
      ending.files, kernel, endedBySignal ? Digests::Skipped : Digests::Taken, recorded);
  // The signal ends the run as it would have ended the copy.
  if (stoppedBy != 0) exitStatus = signals::Interrupted{stoppedBy}.exitStatus();
  Facts facts = endedFacts(exitStatus, exitMeaning(exitStatus), started);
  facts.files = std::move(files);
  facts.drives = std::move(drives);
  facts.target = targetOf(ending, plan);
  if (ending.error) {
    const FileOutcome* failed = ending.failedFile();
    facts.error = Facts::Error{*ending.error, failed ? std::optional(failed->name) : std::nullopt};
  }
  // A run refused before the program started reached none of the files.
  if (ending.files.empty()) {
    // No outcomes means facts.files is still empty here, so no name is listed twice.
    for (const std::string_view name : flow::Manifest()) {
      facts.files.push_back({std::string(name), std::nullopt, std::nullopt, std::nullopt,
                             std::string(fileStatusName(FileStatus::NotReached)), std::nullopt});
    }
  }
  return facts;
}

}  // namespace host::report
