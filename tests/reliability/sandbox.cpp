/*
 * Records a directory tree as a map from relative path to entry, and tells the first way in which
 * two such records differ. snapshot walks the tree and has entryAt describe each path, with file
 * contents held in memory, so difference works on the two maps without going back to the disk.
 */
#include "sandbox.h"

#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>
#include <system_error>

namespace reliability {
namespace fs = std::filesystem;

// Throws when the path cannot be examined. A FIFO, socket or device keeps Kind::other and is not
// opened, since reading a FIFO could block.
Entry entryAt(const fs::path& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) throw std::runtime_error("lstat " + path.string());
  Entry entry;
  entry.mode = info.st_mode & 07777;
  // Widened before the multiplication so that it is done in 64 bits: 2 s and 5 ns give 2000000005.
  entry.mtimeNs =
      static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
  if (S_ISREG(info.st_mode)) {
    entry.kind = Entry::Kind::file;
    entry.content = readFile(path);
  } else if (S_ISDIR(info.st_mode)) {
    entry.kind = Entry::Kind::directory;
    // A directory's time moves with every entry made or removed in it,
    // which the entries themselves already show.
    entry.mtimeNs = 0;
  } else if (S_ISLNK(info.st_mode)) {
    entry.kind = Entry::Kind::symlink;
    entry.content = fs::read_symlink(path).string();
  }
  return entry;
}

namespace {

const char* kindName(Entry::Kind kind) {
  switch (kind) {
    case Entry::Kind::file:
      return "file";
    case Entry::Kind::directory:
      return "directory";
    case Entry::Kind::symlink:
      return "link";
    case Entry::Kind::other:
      break;
  }
  return "special file";
}

}  // namespace

Tree snapshot(const fs::path& root, const fs::path& skip) {
  Tree tree;
  // Normalized like each walked path, because the two are compared as text.
  const fs::path skipped = skip.empty() ? fs::path() : (root / skip).lexically_normal();
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
       ++it) {
    const fs::path path = it->path().lexically_normal();
    if (!skipped.empty() && path == skipped) {
      // Leaves out the skipped directory itself as well as what is below it.
      it.disable_recursion_pending();
      continue;
    }
    // By the entry's own name: fs::relative would follow a link at the end
    // and name the entry by what it leads to.
    tree[path.lexically_relative(root.lexically_normal()).string()] = entryAt(path);
  }
  return tree;
}

// Names are taken in sorted order, removals and changes before creations, so a file renamed from a
// to b is told as "file a removed".
std::string difference(const Tree& before, const Tree& after) {
  for (const auto& [name, entry] : before) {
    const auto found = after.find(name);
    if (found == after.end()) return std::string(kindName(entry.kind)) + " " + name + " removed";
    if (found->second.kind != entry.kind) return name + " changed its kind";
    if (found->second.content != entry.content) return name + " changed its content";
    if (found->second.mode != entry.mode) return name + " changed its mode";
    if (found->second.mtimeNs != entry.mtimeNs) return name + " changed its time";
  }
  for (const auto& [name, entry] : after) {
    if (!before.contains(name)) return std::string(kindName(entry.kind)) + " " + name + " created";
  }
  return "";
}

// The count includes the descriptor that the listing itself holds open, so compare it only with
// another call's result.
int openDescriptors() {
  int count = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd")) ++count;
  return count;
}

}  // namespace reliability
