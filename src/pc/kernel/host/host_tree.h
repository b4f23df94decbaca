#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "pc/kernel/drive.h"
#include "pc/kernel/host/host_errors.h"
#include "pc/kernel/host/host_fd.h"
#include "pc/kernel/host/host_listing_cache.h"

// A host directory as the tree of a drive. DOS paths are resolved one
// component at a time through directory descriptors opened without
// following links, so no path, and no link swapped in while a program runs,
// reaches a host file outside the root. Symbolic links are followed only
// while their targets stay inside the root; one that leads out is treated as
// if it were not there.
namespace pc::kernel {

class HostTree {
 public:
  explicit HostTree(std::filesystem::path root) : root_(std::move(root)) {}

  // Opens the root, or opens it again when the directory at its path is no
  // longer the one held (a disk changed in a floppy drive). 0 or an errno.
  int open();
  bool isOpen() const { return rootFd_.valid(); }
  // Whether the directory at the root's path is still the one open now:
  // for a removable drive, whether the disk that files are being opened on
  // is still in it. The check outlives later openings of another root.
  std::function<bool()> sameRootCheck() const;
  const std::filesystem::path& root() const { return root_; }

  // Where a DOS path lives: the directory that holds its last component
  // and that component's host name. `exists` is false when no visible host
  // entry has the name; `hostName` is then the name to create.
  struct Location {
    HostFd parent;
    std::string hostName;
    bool exists = false;
    struct stat info {};
    // When the name itself is a symbolic link, wherever it leads: the
    // directory that holds the link and the link's host name. A create
    // replaces the link and a delete removes it, so neither reaches the
    // file it points at, which may be another DOS name or no DOS file.
    HostFd linkParent;
    std::string linkName;
  };
  // The root itself has no parent and is refused here.
  Status locate(const Path& path, Location& location, HostOp op) const;
  // Calls `visit` for every entry of the directory at path that DOS can
  // name and that is (or links, inside the root, to) a regular file or a
  // directory, in DOS name order. `parent` and `hostName` locate the real
  // entry while `visit` runs.
  using Visitor = std::function<void(const std::string& dosName, int parent,
                                     const std::string& hostName, const struct stat& info)>;
  Status forEachEntry(const Path& path, const Visitor& visit) const;

  // Tells the lookups that the run has just added an entry to the directory
  // `parent` or, given its host name, removed one, so that what they keep of
  // the directory's listing stays current.
  void changedByRun(int parent, const std::string& removedHostName = {}) const;

  // The path by which the xattr calls reach an entry through its directory
  // descriptor, without following a link at the end.
  static std::string procPath(int parent, const std::string& name);

 private:
  std::filesystem::path root_;
  std::string rootReal_;
  HostFd rootFd_;
  dev_t rootDev_ = 0;
  ino_t rootIno_ = 0;

  // Lookups keep listings; they do not change the tree.
  mutable HostListingCache listings_;

  // A host entry and what lstat says of it.
  struct Found {
    std::string name;
    struct stat info {};
  };

  Status walkTo(const Path& directory, class HostWalker& walker, HostOp op) const;
  std::optional<Found> findHostName(int directory, const std::string& dos) const;

  friend class HostWalker;
};

}  // namespace pc::kernel
