#include "host/printable.h"

#include <gtest/gtest.h>

namespace host {
namespace {

// Text from outside as each kind of reader gets it: control characters are
// escapes for all; characters beyond ASCII stay for a UTF-8 reader and are
// their bytes, escaped, for an ASCII one, so a name never loses a letter.
TEST(Printable, EscapesWhatTheReaderCannotShow) {
  struct Case {
    std::string_view text;
    std::string utf8;
    std::string ascii;
  };
  const Case cases[] = {
      {"/home/you/FK3", "/home/you/FK3", "/home/you/FK3"},
      {"/tmp/\xC3\x89T\xC3\x89", "/tmp/\xC3\x89T\xC3\x89", "/tmp/\\xC3\\x89T\\xC3\\x89"},
      {"c\x1b[2J\x7F.img", "c\\x1B[2J\\x7F.img", "c\\x1B[2J\\x7F.img"},
      // A C1 control in UTF-8 (NEL), which a UTF-8 terminal would obey.
      {"a\xC2\x85z", "a\\x85z", "a\\xC2\\x85z"},
      // Bytes that are no UTF-8 at all (a name in Latin-1).
      {"\xE9t\xE9", "\xE9t\xE9", "\\xE9t\\xE9"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(printable(c.text), c.utf8) << c.text;
    EXPECT_EQ(printable(c.text, Charset::Ascii), c.ascii) << c.text;
  }
}

}  // namespace
}  // namespace host
