// Lookups of names that are not there keep the directory's listing for the
// run; these cases check that a kept listing never hides what the host
// directory holds now.

#include "kernel_fixture.h"

namespace kernel_test {
namespace {

class HostListingTest : public KernelTest {
 protected:
  std::uint16_t attributesOf(const std::string& name) { return failure(call(0x4300, name)); }
};

TEST_F(HostListingTest, AnEntryMadeOnTheHostAfterAMissIsFound) {
  ASSERT_EQ(attributesOf("C:\\README.TXT"), 2);
  writeHost(c() / "readme.txt", "from the host");
  EXPECT_EQ(attributesOf("C:\\README.TXT"), 0);
  fs::remove(c() / "readme.txt");
  EXPECT_EQ(attributesOf("C:\\README.TXT"), 2);
}

TEST_F(HostListingTest, TheRunsOwnChangesKeepTheListingTrue) {
  writeHost(c() / "keep.txt", "");
  ASSERT_EQ(attributesOf("C:\\NEW.TXT"), 2);
  const std::uint16_t handle = create("C:\\NEW.TXT");
  handleCall(0x3E00, handle);
  ASSERT_EQ(failure(call(0x3900, "C:\\SUB")), 0);
  EXPECT_EQ(attributesOf("C:\\KEEP.TXT"), 0);
  EXPECT_EQ(attributesOf("C:\\NEW.TXT"), 0);
  writeHost(c() / "later.txt", "");
  EXPECT_EQ(attributesOf("C:\\LATER.TXT"), 0);
  ASSERT_EQ(failure(call(0x4100, "C:\\KEEP.TXT")), 0);
  EXPECT_EQ(attributesOf("C:\\KEEP.TXT"), 2);
}

TEST_F(HostListingTest, DeletingOneOfTwoFoldedNamesLeavesTheOther) {
  writeHost(c() / "Readme.txt", "first");
  writeHost(c() / "readme.txt", "second");
  ASSERT_EQ(failure(call(0x4100, "C:\\README.TXT")), 0);
  EXPECT_FALSE(fs::exists(c() / "Readme.txt"));
  EXPECT_EQ(attributesOf("C:\\README.TXT"), 0);
  ASSERT_EQ(failure(call(0x4100, "C:\\README.TXT")), 0);
  EXPECT_EQ(attributesOf("C:\\README.TXT"), 2);
}

}  // namespace
}  // namespace kernel_test
