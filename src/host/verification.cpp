#include "host/verification.h"

#include <array>
#include <memory>
#include <span>

#include "flow/installer_state.h"
#include "host/exit_status.h"
#include "host/host_place.h"
#include "host/signals/interrupted.h"
#include "host/usage_error.h"
#include "pc/cp437.h"
#include "pc/kernel/path_resolver.h"

namespace host {
namespace {

namespace kernel = pc::kernel;

constexpr int kIntact = 0;
constexpr int kDiffers = 1;
constexpr std::uint8_t kProductDrive = 0;  // A:, where the installer's disk goes

// A file of a drive, opened for reading; closed when it goes.
class ReadFile {
 public:
  ReadFile(kernel::Drive& drive, const kernel::Path& path) {
    kernel::DirEntry entry;
    if (!drive.open(path, kernel::Access::read, file_, entry).ok()) file_.reset();
  }
  ReadFile(const ReadFile&) = delete;
  ReadFile& operator=(const ReadFile&) = delete;
  ~ReadFile() {
    if (file_) file_->close(std::nullopt);
  }

  bool opened() const { return file_ != nullptr; }
  // The next block, empty at the end; nothing when the read fails.
  std::optional<std::span<const std::uint8_t>> next() {
    std::uint32_t count = 0;
    if (!file_->read(block_, count).ok()) return std::nullopt;
    return std::span<const std::uint8_t>(block_.data(), count);
  }

 private:
  std::unique_ptr<kernel::File> file_;
  std::array<std::uint8_t, 64 * 1024> block_{};
};

enum class Comparison { same, differs, productUnreadable, interrupted };

// The product file against its installed copy (none: a copy that is not
// there or cannot be opened). The product file is read to its end even once
// the copy is known to differ: a product disk that cannot give a file is a
// drive that cannot be used, which an installation would only meet as an
// error box, and not a difference that installing again would mend. Its
// bytes go to `digest`, if there is one, as they are read; a signal from
// `interruption` stops the reading and is kept in `signal`.
Comparison compare(ReadFile& original, ReadFile* copy, RunningDigest* digest,
                   const Interruption& interruption, int& signal) {
  bool same = copy != nullptr;
  for (;;) {
    signal = interruption ? interruption() : 0;
    if (signal != 0) return Comparison::interrupted;
    const auto one = original.next();
    if (!one) return Comparison::productUnreadable;
    if (digest != nullptr) digest->add(*one);
    if (same) {
      // Both are read in blocks of one size, which a drive fills except at
      // the end, so equal files give equal blocks.
      const auto other = copy->next();
      same = other && other->size() == one->size() &&
             std::equal(one->begin(), one->end(), other->begin());
    }
    if (one->empty()) return same ? Comparison::same : Comparison::differs;
  }
}

// Why a disk cannot be compared with, as its drive answered: no disk at
// all, or a disk there that DOS cannot read (an unformatted or damaged one,
// which the installer would meet at its disk prompt as well).
std::string whyNotReadable(const kernel::Status& ready) {
  if (ready.kind == kernel::Status::Kind::device && ready.code == pc::device::notReady) {
    return "no disk in the drive";
  }
  if (ready.kind == kernel::Status::Kind::device && ready.code == pc::device::unknownMedia) {
    return "the disk in the drive is not one DOS can read (unknown media)";
  }
  return "the disk in the drive cannot be read";
}

kernel::ResolvedPath resolveTarget(const kernel::Kernel& k, const std::string& dosPath) {
  std::array<kernel::Path, kernel::Kernel::kDrives> current;
  for (std::size_t drive = 0; drive < current.size(); ++drive) {
    current[drive] = k.currentDirectory(static_cast<std::uint8_t>(drive));
  }
  // The path is the person's text, as typed into the installer's field: a
  // character beyond ASCII reaches DOS as its code page 437 byte, so that
  // C:\ÉTÉ names the directory the installer made of those keys.
  const std::optional<std::string> bytes = pc::cp437::fromUtf8(dosPath);
  if (!bytes) {
    throw UsageError("--verify " + dosPath +
                     ": holds a character that no DOS name can hold (code page 437 has no glyph "
                     "for it)");
  }
  const std::span<const std::uint8_t> name(reinterpret_cast<const std::uint8_t*>(bytes->data()),
                                           bytes->size());
  kernel::ResolvedPath resolved = kernel::ResolvePath(name, k.currentDrive(), current,
                                                      kernel::Wildcards::refusedAsPathNotFound);
  if (dosPath.empty() || resolved.error != 0 || resolved.device) {
    throw UsageError("--verify " + dosPath + ": not a DOS directory name such as C:\\FK3");
  }
  if (k.drive(resolved.drive) == nullptr) {
    throw UsageError("--verify " + dosPath + ": no drive " +
                     std::string(1, static_cast<char>('A' + resolved.drive)) + ":");
  }
  // The product disk compared with itself is always the same, and the
  // installer never installs onto its own source drive: a DOSPATH on A:
  // would pass for an intact installation that is not there.
  if (resolved.drive == kProductDrive) {
    throw UsageError("--verify " + dosPath +
                     ": drive A: holds the product disk; give the directory it was installed "
                     "into, such as C:\\FK3");
  }
  // A file where the installation's directory should be holds none of it.
  kernel::DirEntry entry;
  if (!resolved.path.empty() && k.drive(resolved.drive)->stat(resolved.path, entry).ok() &&
      (entry.attributes & pc::attr::directory) == 0) {
    throw UsageError("--verify " + dosPath + ": a file, not a directory");
  }
  return resolved;
}

}  // namespace

Verification verifyInstallation(const kernel::Kernel& k, const DrivePlan& plan,
                                const std::string& dosPath, const DigestStarter& productDigests,
                                const Interruption& interruption) {
  const kernel::ResolvedPath target = resolveTarget(k, dosPath);
  Verification verification;
  verification.dosPath = dosPathText(target.drive, target.path);
  if (const auto place = hostPlaceOf(plan, target.drive, target.path)) {
    verification.hostPath = place->path.string();
  }
  kernel::Drive* product = k.drive(kProductDrive);
  kernel::Drive* installed = k.drive(target.drive);
  if (product == nullptr) {
    verification.status = exitCode(ExitStatus::DriveUnusable);
    verification.complaint = "drive A: no product disk to compare with";
  } else if (const kernel::Status ready = product->ready(); !ready.ok()) {
    verification.status = exitCode(ExitStatus::DriveUnusable);
    verification.complaint = "drive A: " + whyNotReadable(ready);
  }
  const bool installedReady = installed->ready().ok();
  for (const std::string_view name : flow::Manifest()) {
    FileOutcome outcome;
    outcome.name = std::string(name);
    outcome.product = DosFile{kProductDrive, {outcome.name}};
    outcome.installed = DosFile{target.drive, target.path};
    outcome.installed->path.push_back(outcome.name);
    if (const auto place = hostPlaceOf(plan, target.drive, outcome.installed->path)) {
      outcome.hostPath = place->path;
    }
    kernel::DirEntry entry;
    outcome.present = installedReady && installed->stat(outcome.installed->path, entry).ok() &&
                      (entry.attributes & pc::attr::directory) == 0;
    outcome.status = outcome.present ? FileStatus::Differs : FileStatus::Missing;
    if (verification.status == exitCode(ExitStatus::DriveUnusable) ||
        verification.status >= signals::Interrupted::kStatusBase) {
      // Once the product disk has failed, or a signal ended the comparison,
      // nothing more is compared: a copy that is there is neither the same
      // nor different as far as this run knows.
      if (outcome.present) outcome.status = FileStatus::NotReached;
      verification.files.push_back(std::move(outcome));
      continue;
    }
    ReadFile original(*product, outcome.product->path);
    std::unique_ptr<ReadFile> copy;
    if (original.opened() && outcome.present) {
      copy = std::make_unique<ReadFile>(*installed, outcome.installed->path);
      if (!copy->opened()) copy.reset();  // a copy that cannot be read differs
    }
    const std::unique_ptr<RunningDigest> digest = productDigests ? productDigests() : nullptr;
    int signal = 0;
    const Comparison comparison =
        original.opened() ? compare(original, copy.get(), digest.get(), interruption, signal)
                          : Comparison::productUnreadable;
    if (digest && (comparison == Comparison::same || comparison == Comparison::differs)) {
      outcome.productDigest = digest->finish();
    }
    if (comparison == Comparison::interrupted) {
      verification.status = signals::Interrupted{signal}.exitStatus();
      verification.complaint = "the verification was interrupted by signal " +
                               std::to_string(signal) + " while comparing " + outcome.name +
                               "; nothing more was compared";
      if (outcome.present) outcome.status = FileStatus::NotReached;
    } else if (comparison == Comparison::productUnreadable) {
      verification.status = exitCode(ExitStatus::DriveUnusable);
      verification.complaint = "drive A: " + outcome.name + " cannot be read from the product disk";
      if (outcome.present) outcome.status = FileStatus::NotReached;
    } else if (comparison == Comparison::same) {
      outcome.status = FileStatus::Same;
    }
    if (outcome.status != FileStatus::Same && verification.status == kIntact) {
      verification.status = kDiffers;
    }
    verification.files.push_back(std::move(outcome));
  }
  return verification;
}

std::string verificationMeaning(int status) {
  if (status == kIntact) return "the installation is intact";
  if (status == kDiffers) return "the installation differs from the product disk";
  return exitMeaning(status);
}

}  // namespace host
