#include "export_directory.h"

#include <fcntl.h>
#include <unistd.h>
#include <utime.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "pc/kernel/dos_time.h"

namespace web {

namespace {

void check(const pc::kernel::Status& status, const std::string& what) {
  if (!status.ok()) {
    throw std::runtime_error(what + ": the drive answers " + std::to_string(status.code));
  }
}

// The host file being written, closed on every way out.
class HostFile {
 public:
  explicit HostFile(const std::filesystem::path& path)
      : path_(path), fd_(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644)) {
    if (fd_ < 0) fail();
  }
  HostFile(const HostFile&) = delete;
  HostFile& operator=(const HostFile&) = delete;
  ~HostFile() {
    if (fd_ >= 0) ::close(fd_);
  }

  void write(const std::uint8_t* data, std::size_t count) {
    while (count > 0) {
      const ssize_t written = ::write(fd_, data, count);
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) fail();
      data += written;
      count -= static_cast<std::size_t>(written);
    }
  }
  void close() {
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) fail();
  }

 private:
  [[noreturn]] void fail() const {
    throw std::runtime_error(path_.string() + ": cannot be written (" + std::strerror(errno) + ")");
  }

  std::filesystem::path path_;
  int fd_;
};

// The page's copy goes through plain file calls rather than a stream: the
// streams would bring the whole of the C++ library's locale support into the
// page, a fifth of its code, for nothing it needs.
void copyOut(pc::kernel::Drive& drive, const pc::kernel::Path& path,
             const std::filesystem::path& target) {
  std::unique_ptr<pc::kernel::File> file;
  pc::kernel::DirEntry entry;
  check(drive.open(path, pc::kernel::Access::read, file, entry), path.back());
  HostFile out(target);
  std::array<std::uint8_t, 4096> buffer{};
  while (true) {
    std::uint32_t count = 0;
    const pc::kernel::Status status = file->read(buffer, count);
    if (!status.ok()) {
      file->close(std::nullopt);
      check(status, path.back());
    }
    if (count == 0) break;
    out.write(buffer.data(), count);
  }
  file->close(std::nullopt);
  out.close();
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
