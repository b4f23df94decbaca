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
      {"Disk is full", 27},                     // 54 / 2
      {"Access denied", 26},                    // 26.5 goes down
      {"File not found", 26},                   // 52 / 2
      {"Drive not ready", 26},                  // 25.5 goes up
      {"Write protect violation", 22},          // 21.5 goes up
      {"Insufficient number of elements", 18},  // 17.5 goes up
      {"Device I/O error", 25},                 // 25
      {"Bad filename", 27},
      {"", 33},
  };
  for (const Case& c : cases) {
    const std::string blanks(c.pad, ' ');
    EXPECT_EQ(MakeErrorLine(c.text), blanks + c.text + blanks) << c.text;
  }
}

TEST(ErrorLine, TextWiderThanTheBoxGetsNoBlanks) {
  const std::string wide(70, 'x');
  EXPECT_EQ(MakeErrorLine(wide), wide);
}

}  // namespace
}  // namespace flow
