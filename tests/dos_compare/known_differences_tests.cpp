// The list of decided differences: how its rows are read from the document
// and how a row's patterns match a difference.

#include <gtest/gtest.h>

#include "dos_compare/known_differences.h"

namespace dos_compare {
namespace {

// The whole text has to match, not just its start, which is why "step 3 answer" must refuse "step
// 30 answer". In "aXbYbZc" the second star has to take "YbZ", including a "b" that the pattern
// also names. "*" on "" checks that a star may stand for nothing.
TEST(KnownDifferences, PatternsTakeOnlyTheStarAsAWildcard) {
  struct Case {
    const char* pattern;
    const char* text;
    bool matches;
  };
  const Case cases[] = {
      {"step 3 answer", "step 3 answer", true},
      {"step 3 answer", "step 30 answer", false},
      {"step * answer", "step 30 answer", true},
      {"*", "", true},
      {"", "x", false},
      {"error 0005*", "error 0005, 59h 0053", true},
      {"*59h class", "step 12 59h class", true},
      {"a*b*c", "aXbYbZc", true},
      {"a*b*c", "aXbYbZ", false},
      // DOS patterns in a value stand for themselves.
      {"found NEW?.TXT", "found NEWA.TXT", false},
      {"found A[1].TXT", "found A[1].TXT", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(matchesPattern(c.pattern, c.text), c.matches) << c.pattern << " / " << c.text;
  }
}

// The row under "Functions" has six cells and a reason, so only the section check can keep it out.
TEST(KnownDifferences, RowsComeFromTheirSectionOnly) {
  const std::string document = R"(# Kernel
## Functions
| a | b | c | d | e | f |
|---|---|---|---|---|---|
| no | no | no | no | no | not this section |
## Differences
Some text.

| scenario | medium | where | DOSBox | here | why |
|---|---|---|---|---|---|
| open-modes | * | step 4 answer | `error 000C` | `handle 0005` | because |
| * | fat12 | `listing C:\SUB\X.TXT` | `absent` | `attr 20 now size 0` | a reason |
## After
| x | x | x | x | x | x |
)";
  std::string error;
  const std::vector<KnownDifference> rows = parseKnownDifferences(document, "Differences", error);
  EXPECT_EQ(error, "");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].dosbox, "error 000C");
  // Counted from the "# Kernel" line as 1, not from the section's heading, so a message points to
  // the right place in the document.
  EXPECT_EQ(rows[0].line, 11);
  EXPECT_EQ(rows[1].where, "listing C:\\SUB\\X.TXT");
  // The second row takes any scenario through its star and fits the rest literally; the first
  // already fails on the scenario's name.
  const Difference difference{.scenario = "names",
                              .medium = "fat12",
                              .where = "listing C:\\SUB\\X.TXT",
                              .dosbox = "absent",
                              .here = "attr 20 now size 0"};
  EXPECT_TRUE(matches(rows[1], difference));
  EXPECT_FALSE(matches(rows[0], difference));
}

TEST(KnownDifferences, ARowWithoutAReasonOrASectionIsAnError) {
  std::string error;
  parseKnownDifferences(
      "## D\n| s | m | w | d | h | why |\n|-|-|-|-|-|-|\n| a | b | c | d | e | |\n", "D", error);
  EXPECT_NE(error.find("line 4"), std::string::npos) << error;
  // The parser appends to `error`, so the first message has to go before the second check means
  // anything.
  error.clear();
  parseKnownDifferences("## Other\n", "D", error);
  EXPECT_NE(error.find("no section"), std::string::npos) << error;
}

}  // namespace
}  // namespace dos_compare
