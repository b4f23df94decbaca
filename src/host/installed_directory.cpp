#include "host/installed_directory.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <span>
#include <system_error>

#include "host/printable.h"
#include "pc/kernel/path_resolver.h"
#include "pc/requests.h"

namespace host {
namespace {

namespace fs = std::filesystem;

bool sameIgnoringCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) ==
                  std::toupper(static_cast<unsigned char>(y));
         });
}

// The host directory's own spelling of a DOS name, which the drive matched
// without regard to case; the DOS name itself when none is found.
fs::path hostEntry(const fs::path& directory, const std::string& dosName) {
  std::error_code error;
  if (fs::exists(directory / dosName, error)) return directory / dosName;
  for (fs::directory_iterator it(directory, error), end; !error && it != end; it.increment(error)) {
    if (sameIgnoringCase(it->path().filename().string(), dosName)) return it->path();
  }
  return directory / dosName;
}

std::string dosText(std::uint8_t drive, const pc::kernel::Path& path) {
  std::string text = std::string(1, static_cast<char>('A' + drive)) + ":";
  if (path.empty()) return text + "\\";
  for (const std::string& component : path) text += "\\" + component;
  return text;
}

}  // namespace

void InstalledDirectory::answered(std::uint8_t number, const pc::Registers& in,
                                  const pc::Registers& out) {
  if (number != pc::interrupt::dos || in.ah() != pc::dos_fn::create || out.carry) return;
  const std::span<const std::uint8_t> memory = in.dsDx;
  const auto end = std::find(memory.begin(), memory.end(), std::uint8_t{0});
  if (end == memory.end()) return;
  std::array<pc::kernel::Path, pc::kernel::Kernel::kDrives> current;
  for (std::size_t drive = 0; drive < current.size(); ++drive) {
    current[drive] = kernel_.currentDirectory(static_cast<std::uint8_t>(drive));
  }
  pc::kernel::ResolvedPath resolved = pc::kernel::ResolvePath(
      memory.first(static_cast<std::size_t>(end - memory.begin())), kernel_.currentDrive(), current,
      pc::kernel::Wildcards::refusedAsFileNotFound);
  if (resolved.error != 0 || resolved.path.empty()) return;
  resolved.path.pop_back();
  drive_ = resolved.drive;
  directory_ = std::move(resolved.path);
}

std::optional<InstalledPlace> InstalledDirectory::place(const DrivePlan& plan) const {
  if (!drive_) return std::nullopt;
  const auto entry = std::find_if(plan.drives.begin(), plan.drives.end(), [&](const auto& e) {
    return e.letter == static_cast<char>('A' + *drive_);
  });
  if (entry == plan.drives.end()) return std::nullopt;
  InstalledPlace place{*drive_, directory_, dosText(*drive_, directory_), {}, entry->image};
  std::error_code error;
  place.host = fs::absolute(entry->host.path, error);
  if (error) place.host = entry->host.path;
  if (place.inImage) return place;
  for (const std::string& component : directory_) place.host = hostEntry(place.host, component);
  place.host = place.host.lexically_normal();
  return place;
}

std::string InstalledPlace::description() const {
  if (inImage) return dosPath + " is in the disk image " + printable(host.string()) + ".";
  return dosPath + " is " + printable(host.string()) + " on this computer.";
}

}  // namespace host
