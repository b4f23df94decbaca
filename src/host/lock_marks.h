#pragma once

#include <sys/types.h>

#include <optional>

namespace host {

// flock(2) has two kinds of lock, shared and exclusive, and a run that
// reads a directory must keep out a run that writes a directory inside it,
// while two runs writing two directories side by side, or reading one, keep
// nothing out. Both of those take a shared flock on the directory above, so
// they tell each other apart by a mark beside it: a read lock (an open file
// description's, F_OFD_SETLK) on a byte of the same directory, at an offset
// that says which of the two the run does and which process it is. Read
// locks never stop one another; a run sets its mark and then asks the
// kernel whether the other kind is there (F_OFD_GETLK), so of two runs that
// start at once at least one sees the other.
enum class LockMark {
  readsHere,    // the directory is one of the run's drives, write-protected
  writesBelow,  // the run writes a drive inside the directory
};

// Sets the mark on the directory open at `fd` (for reading). False where the
// file system keeps no such locks, which is no refusal, as for flock.
bool setLockMark(int fd, LockMark mark);

// The process whose mark of that kind another open file description holds
// on the object open at `fd`, if any: marks set through `fd` itself are the
// run's own and never count.
std::optional<pid_t> otherLockMark(int fd, LockMark mark);

}  // namespace host
