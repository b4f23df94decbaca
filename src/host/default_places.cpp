#include "host/default_places.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>
#include <vector>

#include "host/drive_unusable.h"

namespace host {
namespace fs = std::filesystem;

std::optional<fs::path> findSampleDisk() {
  std::error_code error;
  const fs::path executable = fs::read_symlink("/proc/self/exe", error);
  if (!error) {
    const fs::path installed =
        executable.parent_path().parent_path() / "share" / "fk3-install" / "sample-disk";
    if (fs::is_directory(installed, error)) return installed;
  }
#ifdef FK3_SOURCE_SAMPLE_DISK
  const fs::path source = FK3_SOURCE_SAMPLE_DISK;
  if (fs::is_directory(source, error)) return source;
#endif
#ifdef FK3_INSTALLED_SAMPLE_DISK
  const fs::path configured = FK3_INSTALLED_SAMPLE_DISK;
  if (fs::is_directory(configured, error)) return configured;
#endif
  return std::nullopt;
}

namespace {

[[noreturn]] void refuseDriveC(const std::string& why) {
  throw DriveUnusable("drive C: " + why + "; give one with --drive C=DIR");
}

// Makes the directories of `path` that are missing, each with mode 0700 as
// the XDG base directory convention asks of the directories it makes, and
// only below a directory that is there and belongs to the user: a chain
// made from a directory of another user's (a world-writable /tmp, another
// user's home) could be taken over by that user meanwhile.
void makePrivateDirectories(const fs::path& path) {
  std::vector<fs::path> missing;
  fs::path at = path;
  struct stat info {};
  while (::stat(at.c_str(), &info) != 0) {
    if (errno != ENOENT || !at.has_relative_path()) {
      refuseDriveC("cannot create " + path.string() + ": " + at.string() + ": " +
                   std::strerror(errno));
    }
    missing.push_back(at);
    at = at.parent_path();
  }
  if (!S_ISDIR(info.st_mode)) {
    refuseDriveC("cannot create " + path.string() + ": " + at.string() + ": " +
                 std::strerror(ENOTDIR));
  }
  if (missing.empty()) return;
  if (info.st_uid != ::geteuid()) {
    refuseDriveC("cannot create " + path.string() + ": " + at.string() +
                 " belongs to another user");
  }
  for (auto step = missing.rbegin(); step != missing.rend(); ++step) {
    if (::mkdir(step->c_str(), 0700) != 0 && errno != EEXIST) {
      refuseDriveC("cannot create " + path.string() + ": " + std::strerror(errno));
    }
  }
}

}  // namespace

fs::path defaultDriveC(MissingDriveC missing) {
  fs::path base;
  // XDG base directories must be absolute; a relative value is ignored.
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  if (dataHome != nullptr && fs::path(dataHome).is_absolute()) {
    base = dataHome;
  } else {
    // An empty HOME is no home, as if it were not set.
    const char* home = std::getenv("HOME");
    if (home == nullptr || *home == '\0') {
      const passwd* user = getpwuid(getuid());
      home = user != nullptr ? user->pw_dir : nullptr;
    }
    if (home == nullptr || *home == '\0') {
      throw DriveUnusable("drive C: no home directory to keep it in; give one with --drive C=DIR");
    }
    // The directories below a home are the program's to make; the home
    // itself is not: a HOME that names nothing is a mistake to report, not
    // a directory to conjure up (perhaps as root, perhaps on another disk).
    struct stat info {};
    const int error = ::stat(home, &info) != 0 ? errno : S_ISDIR(info.st_mode) ? 0 : ENOTDIR;
    if (error != 0) {
      throw DriveUnusable(std::string("drive C: the home directory ") + home + ": " +
                          std::strerror(error));
    }
    base = fs::path(home) / ".local" / "share";
  }
  const fs::path drive = base / "fk3-install" / "drive-c";
  if (missing == MissingDriveC::LeftMissing) return drive;
  makePrivateDirectories(drive);
  if (!fs::is_directory(drive)) {
    refuseDriveC("cannot create " + drive.string() + ": " + std::strerror(ENOTDIR));
  }
  return drive;
}

}  // namespace host
