#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>

// What a listing of a host directory says about the names that reach DOS
// only by folding case ("readme.txt" seen as README.TXT), kept for the run.
//
// A DOS name whose upper-case host name exists is found with one stat; only
// a name that is not there needs the whole directory, to rule out an entry
// of another case. Listing a directory of 200,000 entries at every such miss
// made an install take seconds, so each directory is listed once, and its
// listing is kept until the directory's change time moves. The run's own
// changes keep it current: they are told here as they are made.
//
// A listing may miss a change that another process makes within the same
// tick of the host's file times as the listing or as one of the run's own
// changes. Nothing is lost by that: every name the listing gives is checked
// on the host before it is used, and a name it misses is one of another case
// beside which DOS then makes its own.
namespace pc::kernel {

class HostListingCache {
 public:
  // The host name that DOS name `dos` stands for among the entries of the
  // directory open at `directory` whose host name is not the upper-case
  // one; of several, the first in host-name order.
  std::optional<std::string> foldedName(int directory, const std::string& dos);

  // The run has just added an entry to the directory or, with a name, removed
  // that entry from it. A listing taken before stays current.
  void changedByRun(int directory, const std::string& removedHostName = {});

 private:
  using Key = std::pair<dev_t, ino_t>;
  struct Listing {
    struct timespec changed {};
    std::map<std::string, std::string> folded;  // DOS name -> host name
    std::uint64_t used = 0;
  };

  // Directories kept at once; past it, the one used longest ago goes.
  static constexpr std::size_t kDirectories = 32;

  Listing* current(const struct stat& info);
  Listing& listAnew(int directory, const struct stat& info);

  std::map<Key, Listing> listings_;
  std::uint64_t uses_ = 0;
};

}  // namespace pc::kernel
