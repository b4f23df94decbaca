#include "export_directory.h"

#include <utime.h>

#include <array>
#include <fstream>
#include <stdexcept>

#include "pc/kernel/dos_time.h"

namespace web {

namespace {

void check(const pc::kernel::Status& status, const std::string& what) {
  if (!status.ok()) {
    throw std::runtime_error(what + ": the drive answers " + std::to_string(status.code));
  }
}

void copyOut(pc::kernel::Drive& drive, const pc::kernel::Path& path,
             const std::filesystem::path& target) {
  std::unique_ptr<pc::kernel::File> file;
  pc::kernel::DirEntry entry;
  check(drive.open(path, pc::kernel::Access::read, file, entry), path.back());
  std::ofstream out(target, std::ios::binary | std::ios::trunc);
  std::array<std::uint8_t, 4096> buffer{};
  while (true) {
    std::uint32_t count = 0;
    const pc::kernel::Status status = file->read(buffer, count);
    if (!status.ok()) {
      file->close(std::nullopt);
      check(status, path.back());
    }
    if (count == 0) break;
    out.write(reinterpret_cast<const char*>(buffer.data()), count);
  }
  file->close(std::nullopt);
  out.close();
  if (!out) throw std::runtime_error(target.string() + ": cannot be written");
  // The copy keeps the file's date and time on the drive, which the zip
  // then carries.
  const std::time_t stamp = pc::kernel::timeOf(entry.stamp);
  const utimbuf times{stamp, stamp};
  if (::utime(target.c_str(), &times) != 0) {
    throw std::runtime_error(target.string() + ": its time cannot be set");
  }
}

}  // namespace

int exportDirectory(pc::kernel::Drive& drive, const pc::kernel::Path& directory,
                    const std::filesystem::path& into) {
  std::vector<pc::kernel::DirEntry> entries;
  check(drive.list(directory, entries), "the directory");
  std::filesystem::create_directories(into);
  int copied = 0;
  for (const pc::kernel::DirEntry& entry : entries) {
    if ((entry.attributes & (pc::attr::directory | pc::attr::volume)) != 0) {
      continue;
    }
    pc::kernel::Path path = directory;
    path.push_back(entry.name);
    copyOut(drive, path, into / entry.name);
    ++copied;
  }
  return copied;
}

}  // namespace web
