#pragma once

#include <string>
#include <vector>

#include "dos_compare/comparison.h"

// The differences that are decided: a table in docs/dos-kernel.md, one row
// per difference with its reason. In the first five columns `*` stands for
// any text, so one row can hold a difference that many steps share, and the
// where-column may list several places separated by ", ".
namespace dos_compare {

struct KnownDifference {
  std::string scenario, medium, where, dosbox, here;
  std::string reason;
  int line = 0;  // in the document, for messages
};

// The rows of the table under the heading `heading` (a "## " line) of the
// markdown text; cells lose the backticks around them. Rows without a
// reason are refused: `error` names them.
std::vector<KnownDifference> parseKnownDifferences(const std::string& markdown,
                                                   const std::string& heading, std::string& error);

// Whether `text` matches `pattern`, in which each `*` stands for any run of
// characters and every other character for itself.
bool matchesPattern(const std::string& pattern, const std::string& text);

bool matches(const KnownDifference& known, const Difference& difference);

}  // namespace dos_compare
