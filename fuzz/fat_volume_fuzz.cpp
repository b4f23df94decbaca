// Feeds arbitrary bytes to the FAT image drive as a disk image: the boot
// sector, the FAT and the directories are all parsed from them, then every
// file is read and a few changes are made. Any crash, hang or growth of the
// image file is a finding.
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "pc/kernel/fat/fat_drive.h"
#include "pc/kernel/fat/fat_geometry.h"

namespace {

using pc::kernel::DirEntry;
using pc::kernel::Path;

void readEverything(pc::kernel::Drive& drive, const Path& directory, int depth) {
  std::vector<DirEntry> entries;
  if (depth > 4 || !drive.list(directory, entries).ok()) return;
  for (const DirEntry& entry : entries) {
    if (entry.name == "." || entry.name == ".." || entry.name.empty()) continue;
    Path path = directory;
    path.push_back(entry.name);
    if (entry.attributes & pc::attr::directory) {
      readEverything(drive, path, depth + 1);
      continue;
    }
    std::unique_ptr<pc::kernel::File> file;
    DirEntry opened;
    if (!drive.open(path, pc::kernel::Access::read, file, opened).ok()) continue;
    std::vector<std::uint8_t> buffer(4096);
    std::uint32_t count = 0;
    for (int i = 0; i < 64 && file->read(buffer, count).ok() && count > 0; ++i) {
    }
    file->close(std::nullopt);
  }
}

void change(pc::kernel::Drive& drive) {
  drive.makeDirectory({"FUZZDIR"});
  std::unique_ptr<pc::kernel::File> file;
  DirEntry entry;
  if (drive.create({"FUZZDIR", "NEW.BIN"}, 0x20, file, entry).ok()) {
    const std::vector<std::uint8_t> data(3000, 0x5A);
    std::uint32_t count = 0;
    file->write(data, count);
    file->seek(100);
    file->truncate();
    file->close(pc::Stamp{0x1234, 0x2345});
  }
  std::vector<DirEntry> entries;
  if (!drive.list({}, entries).ok()) return;
  for (const DirEntry& e : entries) {
    if (e.attributes & (pc::attr::directory | pc::attr::volume)) continue;
    drive.setAttributes({e.name}, 0x20);
    drive.remove({e.name});
    break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The parameter block alone, without a file around it.
  pc::kernel::parseBootSector(std::span(data, size));

  const int fd = ::memfd_create("fat-image", MFD_CLOEXEC);
  if (fd < 0) return 0;
  if (size > 0 && ::write(fd, data, size) != static_cast<ssize_t>(size)) {
    ::close(fd);
    return 0;
  }
  pc::kernel::DriveOptions options;
  options.path = "/proc/self/fd/" + std::to_string(fd);
  {
    pc::kernel::FatDrive drive(options, [] { return pc::Stamp{0, 0x21}; });
    pc::DiskFigures figures;
    drive.figures(figures);
    readEverything(drive, {}, 0);
    change(drive);
    readEverything(drive, {}, 0);
  }
  struct stat info {};
  if (::fstat(fd, &info) == 0 && static_cast<std::size_t>(info.st_size) != size) std::abort();
  ::close(fd);
  return 0;
}
