#pragma once

#include <ctime>
#include <string>
#include <vector>

#include "dos_compare/outcome.h"
#include "dos_compare/scenario.h"

// The two outcomes of a scenario, put side by side.
namespace dos_compare {

// One thing the two DOSes answered differently. `where` names it: "step 3
// answer", "step 3 59h class", "step 3 INT 24h", "listing C:\\SUB\\X.TXT",
// "host SUB/X.TXT" or "image check".
struct Difference {
  std::string scenario;
  std::string medium;
  std::string where;
  std::string dosbox;
  std::string here;
};

// The host clock while the scenarios ran: a time stamp within it (give or
// take a few minutes) reads "now", since the two DOSes ran at different
// moments.
struct RunWindow {
  std::time_t from = 0;
  std::time_t to = 0;
};

std::vector<Difference> compare(const Scenario& scenario, Medium medium, const Outcome& dosbox,
                                const Outcome& here, const RunWindow& window);

// The request of a step as a line of a report: "3D02 C:\\README.TXT".
std::string describeRequest(const Step& step);

}  // namespace dos_compare
