#include "host/lock_holder.h"

#include <gtest/gtest.h>
#include <sys/sysmacros.h>

namespace host {
namespace {

TEST(LockHolder, TheFlockOfTheObjectIsFoundByItsDeviceAndInode) {
  // Device 259:3 (103h:3h) and 8:1, as the kernel writes them.
  const std::string locks =
      "1: POSIX  ADVISORY  WRITE 300 103:03:77 0 EOF\n"
      "2: FLOCK  ADVISORY  WRITE 400 08:01:77 0 EOF\n"
      "3: FLOCK  ADVISORY  READ  500 103:03:77 0 EOF\n"
      "3: -> FLOCK  ADVISORY  WRITE 600 103:03:77 0 EOF\n"
      "4: FLOCK  ADVISORY  WRITE 700 103:03:78 0 EOF\n";
  const HostId object{makedev(0x103, 0x03), 77};
  struct Case {
    pid_t self;
    std::optional<pid_t> holder;
  };
  // The POSIX lock and the other file do not count; the process asking is
  // not its own rival, the one waiting behind it is.
  const Case cases[] = {{1, 500}, {500, 600}};
  for (const Case& c : cases) EXPECT_EQ(lockHolderIn(locks, object, c.self), c.holder) << c.self;
  EXPECT_EQ(lockHolderIn(locks, HostId{makedev(8, 1), 77}, 1), 400);
  EXPECT_EQ(lockHolderIn(locks, HostId{makedev(8, 2), 77}, 1), std::nullopt);
  // A shared lock is kept out by the one that writes, not by the one
  // listed first that only reads.
  EXPECT_EQ(lockHolderIn(locks, object, 1, Holders::exclusive), 600);
  EXPECT_EQ(lockHolderIn(locks, HostId{makedev(0x103, 0x03), 78}, 700, Holders::exclusive),
            std::nullopt);
  EXPECT_EQ(lockHolderIn("garbage\n\n", object, 1), std::nullopt);
}

}  // namespace
}  // namespace host
