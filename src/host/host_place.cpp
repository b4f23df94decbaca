#include "host/host_place.h"

#include <algorithm>
#include <system_error>

#include "pc/cp437.h"
#include "pc/kernel/dos_name.h"

namespace host {
namespace {

namespace fs = std::filesystem;

// The host entry the drive reaches under a DOS name: the name it would
// create (the code page 437 name in UTF-8), or an entry it matches without
// regard to case; the name it would create when none is there.
fs::path hostEntry(const fs::path& directory, const std::string& dosName) {
  const fs::path made = directory / pc::kernel::hostNameOfDos(dosName);
  std::error_code error;
  if (fs::exists(fs::symlink_status(made, error))) return made;
  for (fs::directory_iterator it(directory, error), end; !error && it != end; it.increment(error)) {
    if (pc::kernel::dosNameOfHost(it->path().filename().string()) == dosName) return it->path();
  }
  return made;
}

}  // namespace

std::optional<HostPlace> hostPlaceOf(const DrivePlan& plan, std::uint8_t drive,
                                     const pc::kernel::Path& path) {
  const auto entry = std::find_if(plan.drives.begin(), plan.drives.end(), [&](const auto& e) {
    return e.letter == static_cast<char>('A' + drive);
  });
  if (entry == plan.drives.end() || entry->empty) return std::nullopt;
  HostPlace place{{}, entry->image};
  std::error_code error;
  place.path = fs::absolute(entry->host.path, error);
  if (error) place.path = entry->host.path;
  if (place.inImage) return place;
  for (const std::string& component : path) place.path = hostEntry(place.path, component);
  place.path = place.path.lexically_normal();
  return place;
}

std::string dosPathText(std::uint8_t drive, const pc::kernel::Path& path) {
  std::string text = std::string(1, static_cast<char>('A' + drive)) + ":";
  if (path.empty()) return text + "\\";
  for (const std::string& component : path) text += "\\" + pc::cp437::toUtf8(component);
  return text;
}

}  // namespace host
