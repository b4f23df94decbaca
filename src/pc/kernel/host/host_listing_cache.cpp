#include "pc/kernel/host/host_listing_cache.h"

#include <dirent.h>
#include <fcntl.h>

#include <algorithm>

#include "pc/kernel/dos_name.h"
#include "pc/kernel/host/host_fd.h"

namespace pc::kernel {

namespace {

bool sameTime(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// A name of upper-case ASCII is either its own DOS name or none; only a
// lower-case letter or a byte outside ASCII can fold into another's name.
// Most names of a large directory end here, cheaply.
bool mayFold(const char* name) {
  for (const char* c = name; *c; ++c) {
    const auto byte = static_cast<unsigned char>(*c);
    if (byte >= 0x80 || (byte >= 'a' && byte <= 'z')) return true;
  }
  return false;
}

}  // namespace

HostListingCache::Listing* HostListingCache::current(const struct stat& info) {
  const auto it = listings_.find({info.st_dev, info.st_ino});
  if (it == listings_.end() || !sameTime(it->second.changed, info.st_ctim)) return nullptr;
  it->second.used = ++uses_;
  return &it->second;
}

HostListingCache::Listing& HostListingCache::listAnew(int directory, const struct stat& info) {
  if (listings_.size() >= kDirectories && !listings_.count({info.st_dev, info.st_ino})) {
    listings_.erase(std::min_element(listings_.begin(), listings_.end(), [](auto& a, auto& b) {
      return a.second.used < b.second.used;
    }));
  }
  Listing& listing = listings_[{info.st_dev, info.st_ino}];
  listing = Listing{};
  listing.changed = info.st_ctim;
  listing.used = ++uses_;
  HostFd fd(::openat(directory, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  DIR* dir = fd.valid() ? ::fdopendir(fd.release()) : nullptr;
  if (!dir) {
    // Unreadable now: nothing is kept, so the next miss tries again.
    listing.changed = {};
    return listing;
  }
  while (const dirent* entry = ::readdir(dir)) {
    if (!mayFold(entry->d_name)) continue;
    const std::string host = entry->d_name;
    std::optional<std::string> dos = dosNameOfHost(host);
    if (!dos || host == hostNameOfDos(*dos)) continue;
    auto [it, added] = listing.folded.try_emplace(std::move(*dos), host);
    if (!added && host < it->second) it->second = host;
  }
  ::closedir(dir);
  return listing;
}

std::optional<std::string> HostListingCache::foldedName(int directory, const std::string& dos) {
  struct stat info {};
  if (::fstat(directory, &info) != 0) return std::nullopt;
  Listing* listing = current(info);
  if (!listing) listing = &listAnew(directory, info);
  const auto it = listing->folded.find(dos);
  if (it == listing->folded.end()) return std::nullopt;
  return it->second;
}

void HostListingCache::changedByRun(int directory, const std::string& removedHostName) {
  struct stat info {};
  if (::fstat(directory, &info) != 0) return;
  const auto it = listings_.find({info.st_dev, info.st_ino});
  if (it == listings_.end()) return;
  // The run adds entries only under their upper-case names, which a lookup
  // finds without the listing. A folded name that goes may uncover another
  // of the same DOS name, which only a new listing shows.
  const bool folded = std::any_of(it->second.folded.begin(), it->second.folded.end(),
                                  [&](const auto& item) { return item.second == removedHostName; });
  if (!removedHostName.empty() && folded) {
    listings_.erase(it);
    return;
  }
  it->second.changed = info.st_ctim;
}

}  // namespace pc::kernel
