/*
 * Runs the contenders in turning order and keeps their figures by contender and round. The
 * constructor does all the measuring, so the accessors only read finished samples. Sample r of
 * each contender comes from the same round, which is what medianRatio relies on.
 */
#include "support/interleaved.h"

#include <cstdio>
#include <stdexcept>

#include "support/figures.h"

namespace bench {

Interleaved::Interleaved(std::vector<Contender> contenders, int rounds, int warmups,
                         double printScale, const std::string& printUnit) {
  if (contenders.empty() || rounds < 1) throw std::invalid_argument("nothing to interleave");
  const std::size_t count = contenders.size();
  samples_.resize(count);
  for (const Contender& c : contenders) names_.push_back(c.name);
  // Warm-up rounds have negative numbers: with two of them the loop starts at -2, and round 0 is
  // the first one counted.
  for (int round = -warmups; round < rounds; ++round) {
    std::vector<double> figures(count);
    // The warm-up rounds turn too, so that each contender has run first once
    // before anything counts, where there are as many warm-ups as contenders.
    const std::size_t first = static_cast<std::size_t>(round + warmups) % count;
    for (std::size_t k = 0; k < count; ++k) {
      const std::size_t c = (first + k) % count;
      // Stored under the contender's index, not its place in the running order, so the turning
      // does not mix up the samples.
      figures[c] = contenders[c].run();
    }
    if (round < 0) continue;
    std::printf("round %d:", round + 1);
    for (std::size_t c = 0; c < count; ++c) {
      samples_[c].push_back(figures[c]);
      std::printf(" %s %.3f%s", names_[c].c_str(), figures[c] * printScale, printUnit.c_str());
    }
    std::printf("\n");
    std::fflush(stdout);
  }
}

std::size_t Interleaved::indexOf(const std::string& name) const {
  for (std::size_t c = 0; c < names_.size(); ++c) {
    if (names_[c] == name) return c;
  }
  throw std::invalid_argument("no contender named " + name);
}

const std::vector<double>& Interleaved::samples(const std::string& name) const {
  return samples_[indexOf(name)];
}

double Interleaved::median(const std::string& name) const {
  return bench::median(samples(name));
}

// Dividing round by round differs from dividing the medians: figures 1, 4, 3 over 1, 2, 3 give
// ratios 1, 2, 1 with median 1, while the medians give 3 / 2 = 1.5.
double Interleaved::medianRatio(const std::string& a, const std::string& b) const {
  const std::vector<double>& top = samples(a);
  const std::vector<double>& bottom = samples(b);
  std::vector<double> ratios;
  for (std::size_t r = 0; r < top.size(); ++r) ratios.push_back(top[r] / bottom[r]);
  return bench::median(ratios);
}

}  // namespace bench
