#include "dos/code_address.h"

#include <gtest/gtest.h>

namespace dos_test {
namespace {

// A copy holds the routine the original held when it was copied, not the
// original itself: an exit handed on must not change when the original is
// set to another routine or goes away.
TEST(CodeAddress, ACopyNamesTheRoutineAndNotTheOriginal) {
  int first = 0;
  int second = 0;
  auto one = [&] { ++first; };
  auto other = [&] { ++second; };
  dos::CodeAddress original(one);
  dos::CodeAddress copy(original);
  original = dos::CodeAddress(other);
  copy();
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
}

}  // namespace
}  // namespace dos_test
