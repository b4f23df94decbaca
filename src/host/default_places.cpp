#include "host/default_places.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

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
  return std::nullopt;
}

fs::path defaultDriveC() {
  fs::path base;
  // XDG base directories must be absolute; a relative value is ignored.
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  if (dataHome != nullptr && fs::path(dataHome).is_absolute()) {
    base = dataHome;
  } else {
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
  std::error_code error;
  fs::create_directories(drive, error);
  if (error || !fs::is_directory(drive)) {
    throw DriveUnusable("drive C: cannot create " + drive.string() +
                        (error ? ": " + error.message() : std::string()));
  }
  return drive;
}

}  // namespace host
