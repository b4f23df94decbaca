/*
 * Reduces measured samples to a median, prints the figure and context lines of a report, and finds
 * the programs to measure.
 */
#include "support/figures.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace bench {

double median(std::vector<double> values) {
  if (values.empty()) throw std::invalid_argument("median of nothing");
  std::sort(values.begin(), values.end());
  // With the four values 1, 2, 3, 10, mid is 2 and the result is (2 + 3) / 2 = 2.5; with three
  // values it is the one at index 1.
  const std::size_t mid = values.size() / 2;
  return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

bool reportFigure(const std::string& name, double value, const std::string& unit,
                  const std::string& relation, double target) {
  bool met = false;
  if (relation == "<=")
    met = value <= target;
  else if (relation == "<")
    met = value < target;
  else
    throw std::invalid_argument("unknown relation " + relation);
  std::printf("FIGURE %s = %.3f %s (target %s %g) %s\n", name.c_str(), value, unit.c_str(),
              relation.c_str(), target, met ? "met" : "MISSED");
  std::fflush(stdout);
  return met;
}

void reportContext(const std::string& name, double value, const std::string& unit) {
  std::printf("CONTEXT %s = %.3f %s\n", name.c_str(), value, unit.c_str());
  std::fflush(stdout);
}

std::string programPath() {
  // A variable that is set but empty counts as unset, so the built-in path is used.
  if (const char* path = std::getenv("FK3_INSTALL"); path && *path) return path;
  return FK3_INSTALL_PATH;
}

std::string anchorPath(const std::string& name) {
  // Going through the running executable's own link makes the result independent of the working
  // directory.
  return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / name).string();
}

}  // namespace bench
