#include "host/copy_watch.h"

#include <algorithm>

#include "host/exit_status.h"
#include "host/host_place.h"
#include "host/requested_path.h"
#include "pc/requests.h"

namespace host {
namespace {

DosFile fileOf(const pc::kernel::ResolvedPath& resolved) {
  return {resolved.drive, resolved.path};
}

DosFile directoryOf(DosFile file) {
  file.path.pop_back();
  return file;
}

}  // namespace

std::optional<std::size_t> CopyWatch::manifestIndex(const pc::kernel::Path& path) const {
  const auto& names = flow::Manifest();
  const auto found = std::find(names.begin(), names.end(), path.back());
  if (found == names.end()) return std::nullopt;
  return static_cast<std::size_t>(found - names.begin());
}

void CopyWatch::productRead(ProductRead& reading, const pc::Registers& in,
                            const pc::Registers& out) {
  if (out.carry) {
    reading.inOrder = false;
    return;
  }
  const std::size_t count = std::min<std::size_t>(out.ax, in.dsDx.size());
  reading.atEnd = count == 0;
  if (reading.inOrder && count > 0) reading.digest->add(in.dsDx.first(count));
}

void CopyWatch::answered(std::uint8_t number, const pc::Registers& in, const pc::Registers& out) {
  if (number != pc::interrupt::dos) return;
  const std::uint8_t function = in.ah();
  if (function == pc::dos_fn::read || function == pc::dos_fn::seek) {
    const auto open = openProducts_.find(in.bx);
    if (open == openProducts_.end()) return;
    // After a seek the next bytes need not follow the last ones: the digest
    // would not be the file's, which is then read again at the end.
    if (function == pc::dos_fn::seek) open->second.inOrder = false;
    if (function == pc::dos_fn::read) productRead(open->second, in, out);
    return;
  }
  if (function == pc::dos_fn::close) {
    if (const auto product = openProducts_.find(in.bx); product != openProducts_.end()) {
      ProductRead& reading = product->second;
      if (reading.inOrder && reading.atEnd) files_[reading.file].read = reading.digest->finish();
      openProducts_.erase(product);
      return;
    }
    const auto open = openDestinations_.find(in.bx);
    if (open == openDestinations_.end()) return;
    if (!out.carry) files_[open->second].closed = true;
    openDestinations_.erase(open);
    return;
  }
  const bool named = function == pc::dos_fn::open || function == pc::dos_fn::create ||
                     function == pc::dos_fn::findFirst || function == pc::dos_fn::remove;
  if (!named) return;
  const std::optional<pc::kernel::ResolvedPath> resolved = requestedPath(kernel_, in);
  if (!resolved) return;
  const std::optional<std::size_t> index = manifestIndex(resolved->path);
  if (!index) return;
  Seen& seen = files_[*index];
  if (function == pc::dos_fn::remove) {
    // Only the destination's own partial copy is ever taken away.
    const bool itsCopy = seen.installed && seen.installed->drive == resolved->drive &&
                         seen.installed->path == resolved->path;
    if (!out.carry && itsCopy) seen.deleted = true;
    return;
  }
  if (function == pc::dos_fn::findFirst) {
    // The disk test: the product disk is where the first file was found.
    if (!out.carry && !productDirectory_) productDirectory_ = directoryOf(fileOf(*resolved));
    return;
  }
  seen.reached = true;
  lastReached_ = *index;
  if (function == pc::dos_fn::open) {
    seen.product = fileOf(*resolved);
    if (out.carry) return;
    productDirectory_ = directoryOf(*seen.product);
    seen.read.reset();
    if (digests_) openProducts_[out.ax] = ProductRead{*index, digests_()};
    return;
  }
  seen.installed = fileOf(*resolved);
  if (out.carry) return;
  seen.created = true;
  seen.closed = false;
  seen.deleted = false;
  openDestinations_[out.ax] = *index;
}

CopyWatch::Presence CopyWatch::presenceOf(const DosFile& file) const {
  pc::kernel::Drive* drive = kernel_.drive(file.drive);
  if (drive == nullptr) return Presence::unknown;
  pc::kernel::DirEntry entry;
  const pc::kernel::Status found = drive->stat(file.path, entry);
  // A refusal is the disk's answer that no such file is there; a device
  // failure is no answer at all (a disk taken from under the run).
  if (found.kind == pc::kernel::Status::Kind::refused) return Presence::absent;
  if (!found.ok()) return Presence::unknown;
  return (entry.attributes & pc::attr::directory) == 0 ? Presence::present : Presence::absent;
}

std::vector<FileOutcome> CopyWatch::outcomes(int returnCode,
                                             const std::optional<std::string>& boxText,
                                             const DrivePlan& plan) const {
  // Where the destinations go: the directory of the last one the program
  // named, for the files it did not reach.
  std::optional<DosFile> targetDirectory;
  for (const Seen& seen : files_) {
    if (seen.installed) targetDirectory = directoryOf(*seen.installed);
  }
  std::vector<FileOutcome> outcomes;
  for (std::size_t i = 0; i < files_.size(); ++i) {
    const Seen& seen = files_[i];
    FileOutcome outcome;
    outcome.name = std::string(flow::Manifest()[i]);
    outcome.product = seen.product;
    if (!outcome.product && productDirectory_) {
      outcome.product = *productDirectory_;
      outcome.product->path.push_back(outcome.name);
    }
    outcome.installed = seen.installed;
    outcome.productDigest = seen.read;
    if (!outcome.installed && targetDirectory) {
      outcome.installed = *targetDirectory;
      outcome.installed->path.push_back(outcome.name);
    }
    Presence presence = Presence::unknown;
    if (outcome.installed) {
      presence = presenceOf(*outcome.installed);
      outcome.present = presence == Presence::present;
      if (const auto place = hostPlaceOf(plan, outcome.installed->drive, outcome.installed->path)) {
        outcome.hostPath = place->path;
      }
    }
    outcome.written = seen.created;
    // Removed is said only of a partial copy the run itself took away: the
    // program deleted it, or it was still open when a signal or an error
    // ended the run and the kernel removed it. A copy that was finished
    // and is gone now was taken by someone else, and stays copied.
    const bool abandoned = seen.created && !seen.closed && presence == Presence::absent;
    const bool removed = seen.deleted || abandoned;
    if (returnCode == exitCode(ReturnCode::CopyFailed) && lastReached_ == i) {
      outcome.status = removed ? FileStatus::Removed : FileStatus::Failed;
      outcome.error = boxText;
    } else if (removed) {
      outcome.status = FileStatus::Removed;
    } else if (seen.created) {
      // A destination still open when the run ended was neither finished
      // nor taken away.
      outcome.status = seen.closed ? FileStatus::Copied : FileStatus::Failed;
    }
    outcomes.push_back(std::move(outcome));
  }
  return outcomes;
}

}  // namespace host
