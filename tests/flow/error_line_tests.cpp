/*
 * Checks that MakeErrorLine centres a message in 66 columns with equal blanks on both sides, an
 * odd remainder being halved to the even number.
 */
#include "flow/error_line.h"

#include <gtest/gtest.h>

namespace flow {
namespace {

TEST(ErrorLine, CentredWithHalvesToTheEvenNeighbour) {
  struct Case {
    std::string text;
    std::size_t pad;
  };
  const Case cases[] = {
      {.text = "Disk is full", .pad = 27},                     // 54 / 2
      {.text = "Access denied", .pad = 26},                    // 26.5 goes down
      {.text = "File not found", .pad = 26},                   // 52 / 2
      {.text = "Drive not ready", .pad = 26},                  // 25.5 goes up
      {.text = "Write protect violation", .pad = 22},          // 21.5 goes up
      {.text = "Insufficient number of elements", .pad = 18},  // 17.5 goes up
      {.text = "Device I/O error", .pad = 25},                 // 25
      {.text = "Bad filename", .pad = 27},
      {.text = "", .pad = 33},
  };
  for (const Case& c : cases) {
    const std::string blanks(c.pad, ' ');
    // Equal sides let the total miss 66: 26 + 13 + 26 is 65 for "Access denied", 26 + 15 + 26 is
    // 67 for "Drive not ready".
    EXPECT_EQ(MakeErrorLine(c.text), blanks + c.text + blanks) << c.text;
  }
}

TEST(ErrorLine, TextWiderThanTheBoxGetsNoBlanks) {
  // 66 - 70 is negative, which must not turn into a huge unsigned count.
  const std::string wide(70, 'x');
  EXPECT_EQ(MakeErrorLine(wide), wide);
}

}  // namespace
}  // namespace flow
