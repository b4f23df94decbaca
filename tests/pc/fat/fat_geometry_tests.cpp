#include "pc/kernel/fat_geometry.h"

#include <gtest/gtest.h>

namespace pc::kernel {
namespace {
TEST(FatGeometry, Placeholder) {
  EXPECT_FALSE(parseBootSector({}));
}
}  // namespace
}  // namespace pc::kernel
