#pragma once

#include <functional>
#include <string>
#include <vector>

namespace bench {

// One side of a comparison: a name for the report and one measured run,
// which returns its figure (seconds, bytes, ...).
struct Contender {
  std::string name;
  std::function<double()> run;
};

// The figures of contenders run in rounds: in each round every contender
// runs once, and the order turns by one from round to round (A B C, B C A,
// C A B, ...), so that a machine whose speed drifts, or a cache that one run
// leaves warm for the next, weighs on all of them alike. A figure is then
// quoted as the median, and a comparison as the median of the ratios taken
// round by round, which holds while the machine's speed wanders between
// rounds.
class Interleaved {
 public:
  // Runs `warmups` rounds first, not counted, then `rounds` counted ones,
  // printing each counted round's figures on a line of its own scaled by
  // `printScale` and followed by `printUnit`.
  Interleaved(std::vector<Contender> contenders, int rounds, int warmups, double printScale = 1,
              const std::string& printUnit = "");

  const std::vector<double>& samples(const std::string& name) const;
  double median(const std::string& name) const;
  // The median over the rounds of `a`'s figure divided by `b`'s.
  double medianRatio(const std::string& a, const std::string& b) const;

 private:
  std::size_t indexOf(const std::string& name) const;

  std::vector<std::string> names_;
  std::vector<std::vector<double>> samples_;  // per contender, per round
};

}  // namespace bench
