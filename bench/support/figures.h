#pragma once

#include <string>
#include <vector>

namespace bench {

double median(std::vector<double> values);

// One line per figure, the same shape in every benchmark, so that
// scripts/bench.sh can gather them into a table:
//   FIGURE <name> = <value> <unit> (target <relation> <target>) met|MISSED
// Returns whether the target is met.
bool reportFigure(const std::string& name, double value, const std::string& unit,
                  const std::string& relation, double target);
// A figure that has no target of its own, reported for context.
void reportContext(const std::string& name, double value, const std::string& unit);

// The fk3-install to measure: the FK3_INSTALL environment variable, else
// the one this benchmark was built with.
std::string programPath();

// A program built beside the running benchmark, such as one of the anchors
// a figure is measured against.
std::string anchorPath(const std::string& name);

}  // namespace bench
