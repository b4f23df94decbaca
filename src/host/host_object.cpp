#include "host/host_object.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <filesystem>
#include <fstream>

#if defined(__linux__)
#include <linux/loop.h>
#include <sys/ioctl.h>
#endif

namespace host {
namespace fs = std::filesystem;

namespace {

// As the host stops following links.
constexpr int kLinkBudget = 40;

HostObject::Kind kindOf(mode_t mode) {
  if (S_ISDIR(mode)) return HostObject::Kind::directory;
  if (S_ISREG(mode)) return HostObject::Kind::file;
  if (S_ISBLK(mode)) return HostObject::Kind::blockDevice;
  if (S_ISCHR(mode)) return HostObject::Kind::otherDevice;
  return HostObject::Kind::other;
}

// `fd` is open on the object, or -1.
HostObject describe(const struct stat& info, int fd) {
  HostObject object;
  object.kind = kindOf(info.st_mode);
  object.id = {info.st_dev, info.st_ino};
  object.mode = info.st_mode;
  object.links = info.st_nlink;
  object.size = info.st_size;
  if (object.kind == HostObject::Kind::blockDevice) {
    object.deviceNumber = info.st_rdev;
    if (auto backing = loopBackingFile(info.st_rdev, fd)) {
      object.backingPath = std::move(backing->first);
      object.backingFile = backing->second;
    }
  }
  return object;
}

// The place where a create through `path` would make its file: the last
// link of a chain that leads nowhere is followed to the name it names.
HostObject placeOf(fs::path path) {
  HostObject object;
  object.kind = HostObject::Kind::missing;
  for (int links = 0; links < kLinkBudget; ++links) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) break;
    if (!S_ISLNK(info.st_mode)) return HostObject{};  // there after all: a race
    std::error_code error;
    const fs::path target = fs::read_symlink(path, error);
    if (error) return HostObject{};
    path = target.is_absolute() ? target : path.parent_path() / target;
  }
  const fs::path parent = path.has_parent_path() ? path.parent_path() : fs::path(".");
  struct stat directory {};
  if (path.filename().empty() || ::stat(parent.c_str(), &directory) != 0 ||
      !S_ISDIR(directory.st_mode)) {
    return object;
  }
  object.placeDirectory = HostId{directory.st_dev, directory.st_ino};
  object.placeName = path.filename().string();
  return object;
}

#if defined(__linux__)
// The kernel encodes the backing file's device number in its own way.
dev_t decodeKernelDevice(std::uint64_t encoded) {
  const auto major = static_cast<unsigned>((encoded >> 8) & 0xfff);
  const auto minor = static_cast<unsigned>((encoded & 0xff) | ((encoded >> 12) & 0xfff00));
  return makedev(major, minor);
}
#endif

std::string sysfsBackingPath(dev_t deviceNumber) {
  const std::string device = "/sys/dev/block/" + std::to_string(major(deviceNumber)) + ":" +
                             std::to_string(minor(deviceNumber));
  // A partition of a loop device has its disk's entry one level up.
  for (const char* entry : {"/loop/backing_file", "/../loop/backing_file"}) {
    std::ifstream file(device + entry);
    std::string line;
    if (file && std::getline(file, line)) return line;
  }
  return {};
}

}  // namespace

bool HostObject::sameAs(const HostObject& other) const {
  if (exists() && other.exists()) return id == other.id;
  if (kind == Kind::missing && other.kind == Kind::missing) {
    return placeDirectory && other.placeDirectory && *placeDirectory == *other.placeDirectory &&
           placeName == other.placeName;
  }
  return false;
}

bool HostObject::sharesBytesWith(const HostObject& other) const {
  if (sameAs(other)) return true;
  if (!exists() || !other.exists()) return false;
  if (kind == Kind::blockDevice && other.kind == Kind::blockDevice &&
      deviceNumber == other.deviceNumber) {
    return true;
  }
  const auto bytesOf = [](const HostObject& object) {
    return object.backingFile ? *object.backingFile : object.id;
  };
  return bytesOf(*this) == bytesOf(other);
}

HostObject lookUpHostObject(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    return errno == ENOENT ? placeOf(path) : HostObject{};
  }
  if (!S_ISBLK(info.st_mode)) return describe(info, -1);
  // A device is asked about its file through a descriptor; opened without
  // waiting, so a drive without a disk answers at once.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  HostObject object = describe(info, fd);
  if (fd >= 0) ::close(fd);
  return object;
}

HostObject describeOpenObject(int fd) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) return HostObject{};
  return describe(info, fd);
}

std::optional<std::pair<std::string, HostId>> loopBackingFile(dev_t deviceNumber, int fd) {
  const std::string sysfsPath = sysfsBackingPath(deviceNumber);
  if (sysfsPath.empty()) return std::nullopt;  // not a loop device, or one with no file
  // The device itself tells the file's identity; sysfs tells only a path,
  // which may name another file in another mount namespace, or a file
  // deleted since.
  std::optional<HostId> told;
#if defined(__linux__)
  loop_info64 status{};
  if (fd >= 0 && ::ioctl(fd, LOOP_GET_STATUS64, &status) == 0) {
    told = HostId{decodeKernelDevice(status.lo_device), static_cast<ino_t>(status.lo_inode)};
  }
#else
  // A host without loop devices (the web page's) has no sysfs entry either.
  (void)fd;
#endif
  struct stat info {};
  const bool reachable = ::stat(sysfsPath.c_str(), &info) == 0 && S_ISREG(info.st_mode);
  const HostId named{info.st_dev, info.st_ino};
  if (told) return std::make_pair(reachable && named == *told ? sysfsPath : std::string(), *told);
  if (!reachable) return std::nullopt;
  return std::make_pair(sysfsPath, named);
}

}  // namespace host
