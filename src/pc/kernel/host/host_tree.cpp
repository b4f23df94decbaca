#include "pc/kernel/host/host_tree.h"

#include <dirent.h>
#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "pc/kernel/dos_name.h"

namespace pc::kernel {

namespace {

constexpr int kDirFlags = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
// Links followed within one resolution before giving up, as the host does.
constexpr int kLinkBudget = 40;

bool usable(const struct stat& info) {
  return S_ISREG(info.st_mode) || S_ISDIR(info.st_mode);
}

std::vector<std::string> splitHost(const std::string& path) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t slash = std::min(path.find('/', start), path.size());
    if (slash > start) parts.push_back(path.substr(start, slash - start));
    start = slash + 1;
  }
  return parts;
}

}  // namespace

// Walks host names below the root, keeping the directories it went through
// so that ".." in a link target can go back without ever passing the root.
class HostWalker {
 public:
  explicit HostWalker(const HostTree& tree) : tree_(tree) {
    stack_.push_back({HostFd(::fcntl(tree.rootFd_.get(), F_DUPFD_CLOEXEC, 0)), {}});
  }

  bool ok() const { return stack_.front().fd.valid(); }
  int top() const { return stack_.back().fd.get(); }
  HostFd copyTop() const { return HostFd(::fcntl(top(), F_DUPFD_CLOEXEC, 0)); }
  // The directory the walk stands in, for a caller done with the walk.
  HostFd releaseTop() { return std::move(stack_.back().fd); }

  // Moves into the directory `name`. 0 or an errno.
  int descend(const std::string& name) {
    struct stat info {};
    if (::fstatat(top(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return errno;
    return descend(name, info);
  }
  // The same for an entry already looked at: `info` is what lstat says of it.
  int descend(const std::string& name, const struct stat& info) {
    if (S_ISLNK(info.st_mode)) return follow(name, nullptr);
    if (!S_ISDIR(info.st_mode)) return ENOTDIR;
    HostFd next(::openat(top(), name.c_str(), kDirFlags));
    if (!next.valid()) return errno;
    stack_.push_back({std::move(next), name});
    return 0;
  }

  // Resolves `name`, whose lstat `info` holds, as the last component:
  // afterwards the walker stands in the directory that holds the real
  // entry, whose name and stat it gives.
  int leaf(const std::string& name, std::string& realName, struct stat& info) {
    if (S_ISLNK(info.st_mode)) {
      Leaf found{&realName, &info};
      return follow(name, &found);
    }
    realName = name;
    return 0;
  }

 private:
  struct Step {
    HostFd fd;
    std::string name;
  };
  struct Leaf {
    std::string* name;
    struct stat* info;
  };

  int follow(const std::string& link, Leaf* leafWanted) {
    if (--budget_ < 0) return ELOOP;
    char buffer[PATH_MAX];
    const ssize_t length = ::readlinkat(top(), link.c_str(), buffer, sizeof buffer - 1);
    if (length < 0) return errno;
    std::string target(buffer, static_cast<std::size_t>(length));
    if (!target.empty() && target.front() == '/') {
      const std::string& root = tree_.rootReal_;
      if (target == root) {
        target.clear();
      } else if (target.compare(0, root.size() + 1, root + "/") == 0) {
        target.erase(0, root.size() + 1);
      } else {
        return ENOENT;  // leads out of the root
      }
      stack_.resize(1);
    }
    std::vector<std::string> parts = splitHost(target);
    for (std::size_t i = 0; i < parts.size(); ++i) {
      const std::string& part = parts[i];
      const bool last = i + 1 == parts.size();
      if (part == ".") continue;
      if (part == "..") {
        if (stack_.size() == 1) return ENOENT;  // leads out of the root
        stack_.pop_back();
        continue;
      }
      if (last && leafWanted) {
        if (::fstatat(top(), part.c_str(), leafWanted->info, AT_SYMLINK_NOFOLLOW) != 0) {
          return errno;
        }
        return leaf(part, *leafWanted->name, *leafWanted->info);
      }
      if (const int err = descend(part)) return err;
    }
    if (!leafWanted) return 0;
    // The link names a directory by a path ending in "." or "..": the entry
    // is the directory the walk stands in, seen from its parent.
    if (stack_.size() == 1) return ENOENT;
    Step entry = std::move(stack_.back());
    stack_.pop_back();
    *leafWanted->name = entry.name;
    return ::fstatat(top(), entry.name.c_str(), leafWanted->info, AT_SYMLINK_NOFOLLOW) == 0 ? 0
                                                                                            : errno;
  }

  const HostTree& tree_;
  std::vector<Step> stack_;
  int budget_ = kLinkBudget;
};

int HostTree::open() {
  struct stat info {};
  if (::stat(root_.c_str(), &info) != 0) {
    rootFd_.reset();
    return errno;
  }
  if (!S_ISDIR(info.st_mode)) {
    rootFd_.reset();
    return ENOTDIR;
  }
  if (rootFd_.valid() && info.st_dev == rootDev_ && info.st_ino == rootIno_) return 0;
  HostFd fd(::open(root_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!fd.valid()) return errno;
  char* real = ::realpath(root_.c_str(), nullptr);
  if (!real) return errno;
  rootReal_ = real;
  std::free(real);
  struct stat opened {};
  ::fstat(fd.get(), &opened);
  rootDev_ = opened.st_dev;
  rootIno_ = opened.st_ino;
  rootFd_ = std::move(fd);
  return 0;
}

std::function<bool()> HostTree::sameRootCheck() const {
  return [path = root_, device = rootDev_, inode = rootIno_] {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && info.st_dev == device && info.st_ino == inode;
  };
}

namespace {

struct Name {
  std::string dos;
  std::string host;
};

// The entries of a directory that DOS can name, sorted by DOS name. Of host
// names that fold to one DOS name, the one already in upper case (or else
// the first) is the one seen, so a lookup and a listing agree.
std::vector<Name> visibleNames(int directory) {
  std::vector<Name> names;
  HostFd listing(::openat(directory, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!listing.valid()) return names;
  DIR* dir = ::fdopendir(listing.release());
  if (!dir) return names;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string host = entry->d_name;
    if (host == "." || host == "..") continue;
    if (std::optional<std::string> dos = dosNameOfHost(host)) names.push_back({*dos, host});
  }
  ::closedir(dir);
  std::sort(names.begin(), names.end(), [](const Name& a, const Name& b) {
    if (a.dos != b.dos) return a.dos < b.dos;
    const bool aExact = a.host == hostNameOfDos(a.dos), bExact = b.host == hostNameOfDos(b.dos);
    if (aExact != bExact) return aExact;
    return a.host < b.host;
  });
  names.erase(std::unique(names.begin(), names.end(),
                          [](const Name& a, const Name& b) { return a.dos == b.dos; }),
              names.end());
  return names;
}

}  // namespace

// The host entry that DOS name `dos` stands for in a directory, if any: the
// upper-case one, which wins over names of other case as in a listing, or
// else the folded name the directory's listing holds, which is looked at on
// the host before it is used, since a listing may be older than the entry.
std::optional<HostTree::Found> HostTree::findHostName(int directory, const std::string& dos) const {
  Found found{hostNameOfDos(dos), {}};
  if (::fstatat(directory, found.name.c_str(), &found.info, AT_SYMLINK_NOFOLLOW) == 0) return found;
  std::optional<std::string> folded = listings_.foldedName(directory, dos);
  if (!folded || ::fstatat(directory, folded->c_str(), &found.info, AT_SYMLINK_NOFOLLOW) != 0) {
    return std::nullopt;
  }
  found.name = std::move(*folded);
  return found;
}

void HostTree::changedByRun(int parent, const std::string& removedHostName) const {
  listings_.changedByRun(parent, removedHostName);
}

Status HostTree::walkTo(const Path& directory, HostWalker& walker, HostOp op) const {
  if (!walker.ok()) return hostFailure(EIO, HostOp::read);
  for (const std::string& component : directory) {
    const std::optional<Found> host = findHostName(walker.top(), component);
    if (!host) return hostFailure(ENOENT, op, false);
    if (const int err = walker.descend(host->name, host->info)) return hostFailure(err, op, false);
  }
  return Status::success();
}

Status HostTree::locate(const Path& path, Location& location, HostOp op) const {
  if (path.empty()) return Status::refused(5);
  HostWalker walker(*this);
  const Path directory(path.begin(), path.end() - 1);
  if (Status status = walkTo(directory, walker, op); !status.ok()) return status;
  location.exists = false;
  location.hostName = hostNameOfDos(path.back());
  std::optional<Found> host = findHostName(walker.top(), path.back());
  if (host && S_ISLNK(host->info.st_mode)) {
    location.linkParent = walker.copyTop();
    if (!location.linkParent.valid()) return hostFailure(errno, op);
    location.linkName = host->name;
    std::string real;
    if (walker.leaf(host->name, real, host->info) == 0) {
      host->name = std::move(real);
    } else {
      host.reset();
    }
  }
  if (host && usable(host->info)) {
    location.parent = walker.releaseTop();
    location.hostName = std::move(host->name);
    location.info = host->info;
    location.exists = true;
    return Status::success();
  }
  // Nothing DOS can use has the name: the name would be made beside the
  // link, if it is one, or else in the directory walked to.
  location.parent = location.linkParent.valid()
                        ? HostFd(::fcntl(location.linkParent.get(), F_DUPFD_CLOEXEC, 0))
                        : walker.releaseTop();
  return location.parent.valid() ? Status::success() : hostFailure(errno, op);
}

Status HostTree::forEachEntry(const Path& path, const Visitor& visit) const {
  HostWalker walker(*this);
  if (Status status = walkTo(path, walker, HostOp::lookup); !status.ok()) return status;
  for (const Name& name : visibleNames(walker.top())) {
    struct stat info {};
    if (::fstatat(walker.top(), name.host.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISLNK(info.st_mode)) {
      if (usable(info)) visit(name.dos, walker.top(), name.host, info);
      continue;
    }
    // Following a link moves a walker, so each link gets its own.
    HostWalker linkWalker(*this);
    std::string real;
    if (walkTo(path, linkWalker, HostOp::lookup).ok() &&
        linkWalker.leaf(name.host, real, info) == 0 && usable(info)) {
      visit(name.dos, linkWalker.top(), real, info);
    }
  }
  return Status::success();
}

std::string HostTree::procPath(int parent, const std::string& name) {
  return "/proc/self/fd/" + std::to_string(parent) + "/" + name;
}

}  // namespace pc::kernel
