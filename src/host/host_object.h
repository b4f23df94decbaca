#pragma once

#include <sys/types.h>

#include <compare>
#include <optional>
#include <string>

namespace host {

// A file, directory or device node by what the host knows it as: two names
// of one file (a hard link, a symbolic link, a path through a bind mount)
// give one HostId, whatever they look like.
struct HostId {
  dev_t device = 0;
  ino_t inode = 0;
  auto operator<=>(const HostId&) const = default;
};

// What a name stands for on the host, links followed. A name that is not
// there yet is known by its place: the directory that would hold it and the
// name in it, so that two names of one new file are told apart from two new
// files as well.
struct HostObject {
  enum class Kind { unknown, missing, directory, file, blockDevice, otherDevice, other };

  Kind kind = Kind::unknown;  // unknown: the host could not say (a loop of links)
  HostId id;                  // of an existing object
  mode_t mode = 0;
  nlink_t links = 0;
  off_t size = 0;          // of a file
  dev_t deviceNumber = 0;  // of a block device
  // A loop device's backing file: the file whose bytes are the device's.
  std::optional<HostId> backingFile;
  std::string backingPath;
  // Of a missing object: the directory it would be made in, and its name.
  std::optional<HostId> placeDirectory;
  std::string placeName;

  bool exists() const { return kind != Kind::unknown && kind != Kind::missing; }
  // Whether the two are one object, or one place where an object would be
  // made. Nothing is the same as an object the host could not describe.
  bool sameAs(const HostObject& other) const;
  // Whether this object's bytes are also those of `other`: the same object,
  // or a loop device and the file behind it, or two loop devices over one
  // file.
  bool sharesBytesWith(const HostObject& other) const;
};

// Looks at the name as open(2) would reach it, following every link; "-"
// is a file of that name. A symbolic link that leads nowhere is known by the
// place its target would be made, since that is where a create through it
// makes the file.
HostObject lookUpHostObject(const std::string& path);
// The object open at a descriptor.
HostObject describeOpenObject(int fd);

// For a block device that is a loop device over a file: that file's path
// and identity, as the kernel tells them (its sysfs entry, and
// LOOP_GET_STATUS64 through `fd` when it is open on the device). The path is
// empty when it does not reach that file from here (another mount
// namespace, a file deleted since). None for any other device, a loop
// device with no file behind it, or one that tells too little.
std::optional<std::pair<std::string, HostId>> loopBackingFile(dev_t deviceNumber, int fd);

}  // namespace host
