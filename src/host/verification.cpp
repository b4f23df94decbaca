#include "host/verification.h"

#include <array>
#include <memory>
#include <span>

#include "flow/installer_state.h"
#include "host/exit_status.h"
#include "host/host_place.h"
#include "host/usage_error.h"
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

bool sameBytes(ReadFile& a, ReadFile& b) {
  // Both are read in blocks of one size, which a drive fills except at the
  // end, so equal files give equal blocks.
  for (;;) {
    const auto one = a.next();
    const auto other = b.next();
    if (!one || !other || one->size() != other->size()) return false;
    if (!std::equal(one->begin(), one->end(), other->begin())) return false;
    if (one->empty()) return true;
  }
}

kernel::ResolvedPath resolveTarget(const kernel::Kernel& k, const std::string& dosPath) {
  std::array<kernel::Path, kernel::Kernel::kDrives> current;
  for (std::size_t drive = 0; drive < current.size(); ++drive) {
    current[drive] = k.currentDirectory(static_cast<std::uint8_t>(drive));
  }
  const std::span<const std::uint8_t> name(reinterpret_cast<const std::uint8_t*>(dosPath.data()),
                                           dosPath.size());
  kernel::ResolvedPath resolved = kernel::ResolvePath(name, k.currentDrive(), current,
                                                      kernel::Wildcards::refusedAsPathNotFound);
  if (dosPath.empty() || resolved.error != 0 || resolved.device) {
    throw UsageError("--verify " + dosPath + ": not a DOS directory name such as C:\\FK3");
  }
  if (k.drive(resolved.drive) == nullptr) {
    throw UsageError("--verify " + dosPath + ": no drive " +
                     std::string(1, static_cast<char>('A' + resolved.drive)) + ":");
  }
  return resolved;
}

}  // namespace

Verification verifyInstallation(const kernel::Kernel& k, const DrivePlan& plan,
                                const std::string& dosPath) {
  const kernel::ResolvedPath target = resolveTarget(k, dosPath);
  Verification verification;
  verification.dosPath = dosPathText(target.drive, target.path);
  if (const auto place = hostPlaceOf(plan, target.drive, target.path)) {
    verification.hostPath = place->path.string();
  }
  kernel::Drive* product = k.drive(kProductDrive);
  kernel::Drive* installed = k.drive(target.drive);
  if (product == nullptr || !product->ready().ok()) {
    verification.status = exitCode(ExitStatus::DriveUnusable);
    verification.complaint = product == nullptr ? "drive A: no product disk to compare with"
                                                : "drive A: no disk in the drive";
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
    if (verification.status == exitCode(ExitStatus::DriveUnusable)) {
      verification.files.push_back(std::move(outcome));
      continue;
    }
    ReadFile original(*product, outcome.product->path);
    if (!original.opened()) {
      verification.status = exitCode(ExitStatus::DriveUnusable);
      verification.complaint = "drive A: " + outcome.name + " cannot be read from the product disk";
    } else if (outcome.present) {
      ReadFile copy(*installed, outcome.installed->path);
      if (copy.opened() && sameBytes(original, copy)) outcome.status = FileStatus::Same;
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
