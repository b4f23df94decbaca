/*
 * Follows the DOS calls the program makes and remembers, as drive and DOS path, where the last
 * file was created and which directory was made last. Host paths are worked out only when asked
 * for, from the plan given then.
 */
#include "host/installed_directory.h"

#include "host/host_place.h"
#include "host/requested_path.h"
#include "pc/requests.h"

namespace host {

namespace {

std::optional<InstalledPlace> placeOf(const DrivePlan& plan, std::uint8_t drive,
                                      const pc::kernel::Path& directory) {
  const std::optional<HostPlace> host = hostPlaceOf(plan, drive, directory);
  if (!host) return std::nullopt;
  return InstalledPlace{drive, directory, dosPathText(drive, directory), host->path, host->inImage};
}

}  // namespace

void InstalledDirectory::answered(std::uint8_t number, const pc::Registers& in,
                                  const pc::Registers& out) {
  // DOS sets carry on failure, so a failed call leaves the remembered directory as it was.
  if (number != pc::interrupt::dos || out.carry) return;
  // Read from the request: a successful create returns its handle in AX, over the function number.
  const bool created = in.ah() == pc::dos_fn::create;
  if (!created && in.ah() != pc::dos_fn::makeDirectory) return;
  std::optional<pc::kernel::ResolvedPath> resolved = requestedPath(kernel_, in);
  if (!resolved) return;
  if (created) {
    // Drops the file's own name: C:\FK3\A.EXE leaves C:\FK3, and a file in the root leaves an
    // empty path.
    resolved->path.pop_back();
    lastFileIn_ = Directory{resolved->drive, std::move(resolved->path)};
  } else {
    made_ = Directory{resolved->drive, std::move(resolved->path)};
  }
}

std::optional<InstalledPlace> InstalledDirectory::place(const DrivePlan& plan) const {
  if (!lastFileIn_) return std::nullopt;
  return placeOf(plan, lastFileIn_->drive, lastFileIn_->path);
}

std::optional<InstalledPlace> InstalledDirectory::made(const DrivePlan& plan) const {
  if (!made_) return std::nullopt;
  return placeOf(plan, made_->drive, made_->path);
}

std::string InstalledPlace::description(Charset charset) const {
  const std::string shown = printable(host.string(), charset);
  if (inImage) return dosPath + " is in the disk image " + shown + ".";
  return dosPath + " is " + shown + " on this computer.";
}

}  // namespace host
