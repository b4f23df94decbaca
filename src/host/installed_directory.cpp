#include "host/installed_directory.h"

#include "host/host_place.h"
#include "host/printable.h"
#include "host/requested_path.h"
#include "pc/requests.h"

namespace host {

void InstalledDirectory::answered(std::uint8_t number, const pc::Registers& in,
                                  const pc::Registers& out) {
  if (number != pc::interrupt::dos || in.ah() != pc::dos_fn::create || out.carry) return;
  std::optional<pc::kernel::ResolvedPath> resolved = requestedPath(kernel_, in);
  if (!resolved) return;
  resolved->path.pop_back();
  drive_ = resolved->drive;
  directory_ = std::move(resolved->path);
}

std::optional<InstalledPlace> InstalledDirectory::place(const DrivePlan& plan) const {
  if (!drive_) return std::nullopt;
  const std::optional<HostPlace> host = hostPlaceOf(plan, *drive_, directory_);
  if (!host) return std::nullopt;
  return InstalledPlace{*drive_, directory_, dosPathText(*drive_, directory_), host->path,
                        host->inImage};
}

std::string InstalledPlace::description() const {
  if (inImage) return dosPath + " is in the disk image " + printable(host.string()) + ".";
  return dosPath + " is " + printable(host.string()) + " on this computer.";
}

}  // namespace host
