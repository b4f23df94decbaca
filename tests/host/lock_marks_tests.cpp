#include "host/lock_marks.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "test_support/temp_dir.h"

namespace host {
namespace {

// Two opens of one directory are two open file descriptions, as two runs'
// are: each sees the other's marks, never its own.
TEST(LockMarks, AMarkIsSeenByOtherOpensOfTheDirectoryWithItsProcess) {
  const test_support::TempDir temp;
  const int reader = ::open(temp.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  const int writer = ::open(temp.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  ASSERT_GE(writer, 0);

  ASSERT_TRUE(setLockMark(reader, LockMark::readsHere));
  EXPECT_EQ(otherLockMark(writer, LockMark::readsHere), ::getpid());
  EXPECT_EQ(otherLockMark(reader, LockMark::readsHere), std::nullopt) << "its own mark";
  EXPECT_EQ(otherLockMark(writer, LockMark::writesBelow), std::nullopt) << "another kind";

  // Marks of both kinds on one open, as a run that reads a directory and
  // writes a drive inside it sets them, do not stop each other.
  ASSERT_TRUE(setLockMark(reader, LockMark::writesBelow));
  EXPECT_EQ(otherLockMark(reader, LockMark::writesBelow), std::nullopt);
  EXPECT_EQ(otherLockMark(writer, LockMark::writesBelow), ::getpid());

  // A mark ends with the open that set it.
  ::close(reader);
  EXPECT_EQ(otherLockMark(writer, LockMark::readsHere), std::nullopt);
  EXPECT_EQ(otherLockMark(writer, LockMark::writesBelow), std::nullopt);
  ::close(writer);
}

}  // namespace
}  // namespace host
