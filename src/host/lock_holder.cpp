/*
 * Finds which process holds a flock lock on a host object by scanning the kernel's lock list as
 * text: lockHolder reads the list, and lockHolderIn returns the pid of the first line that
 * matches.
 */
#include "host/lock_holder.h"

#include <sys/sysmacros.h>

#include <fstream>
#include <sstream>
#include <string>

namespace host {

std::optional<pid_t> lockHolderIn(std::string_view locks, HostId object, pid_t self,
                                  Holders holders) {
  std::istringstream lines{std::string(locks)};
  for (std::string line; std::getline(lines, line);) {
    // "1: FLOCK  ADVISORY  WRITE 4242 08:01:1234567 0 EOF"; a lock that
    // others wait for is listed again after "->", with the same fields.
    std::istringstream fields(line);
    std::string number, kind, mode, access, where;
    long pid = 0;
    fields >> number >> kind;
    if (kind == "->") fields >> kind;
    fields >> mode >> access >> pid >> where;
    // A line with too few fields, or a pid that is no number, fails the stream and is skipped.
    if (!fields || kind != "FLOCK") continue;
    if (holders == Holders::exclusive && access != "WRITE") continue;
    unsigned major = 0, minor = 0;
    unsigned long long inode = 0;
    // "08:01:1234567" gives major 8, minor 1 and inode 1234567.
    if (std::sscanf(where.c_str(), "%x:%x:%llu", &major, &minor, &inode) != 3) continue;
    const bool same = makedev(major, minor) == object.device && inode == object.inode;
    // A pid of 0 or below names no process, so the scan goes on to later lines.
    if (same && pid > 0 && pid != self) return static_cast<pid_t>(pid);
  }
  return std::nullopt;
}

std::optional<pid_t> lockHolder(HostId object, pid_t self, Holders holders) {
  std::ifstream file("/proc/locks");
  if (!file) return std::nullopt;
  std::ostringstream text;
  text << file.rdbuf();
  return lockHolderIn(text.str(), object, self, holders);
}

}  // namespace host
