#include "host/report/report_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

#include "host/usage_error.h"

namespace host::report {
namespace {

namespace fs = std::filesystem;

// A new file of a name no one else has, beside `final`, made with the mode a
// plain file gets (the umask applies), so the renamed report is as readable
// as any other file the user makes.
int createBeside(const fs::path& final, fs::path& temporary) {
  std::random_device entropy;
  constexpr int kTries = 16;
  for (int attempt = 0; attempt < kTries; ++attempt) {
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, ".%ld.%08x.tmp", static_cast<long>(::getpid()),
                  static_cast<unsigned>(entropy()));
    temporary = final.parent_path() / ("." + final.filename().string() + suffix);
    const int fd =
        ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

// A FIFO, a terminal or a device: written to, never renamed over.
bool isDevice(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode);
}

}  // namespace

ReportFile::ReportFile(const std::string& path) : label_("--report " + path) {
  if (path == "-") {
    out_ = OutputFile::standardOutput();
    return;
  }
  if (isDevice(path)) {
    out_ = std::make_unique<OutputFile>(path, label_);
    return;
  }
  std::error_code error;
  if (fs::is_directory(path, error)) throw UsageError(label_ + ": " + std::strerror(EISDIR));
  // A link to a report is kept a link: the report it leads to is replaced.
  final_ = fs::is_symlink(path, error) && fs::exists(path, error) ? fs::canonical(path, error)
                                                                  : fs::path(path);
  if (final_.empty()) final_ = path;
  claimed_ = lookUpHostObject(final_.string());
  const int fd = createBeside(final_, temporary_);
  if (fd < 0) throw UsageError(label_ + ": " + std::strerror(errno));
  out_ = OutputFile::adopt(fd, label_);
}

ReportFile::~ReportFile() {
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
}

std::string ReportFile::commit(const std::string& text) {
  out_->stream() << text;
  std::string failure = out_->failure();
  if (!failure.empty() || temporary_.empty()) return failure;
  if (!lookUpHostObject(final_.string()).sameAs(claimed_)) {
    return label_ + ": another file or directory came to that name during the run (one the " +
           "installer made, when it lies in the target); the report was not put over it";
  }
  if (::rename(temporary_.c_str(), final_.c_str()) != 0) {
    return label_ + ": " + std::strerror(errno);
  }
  temporary_.clear();
  return {};
}

}  // namespace host::report
