#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// One seeded random run of the whole installer: drives laid out on the host
// (some of them hostile), and a bounded key script drawn from every key the
// program answers to and from keys it ignores.
namespace reliability {

struct RandomRun {
  std::vector<std::string> arguments;  // the command line, --keys included
  std::filesystem::path source;        // drive A's directory (may be absent)
  std::filesystem::path target;        // drive C's directory, the one that may change
  bool sourceComplete = false;         // all 36 files readable on A
};

// Lays the drives out below `root` (which must be empty) and draws the key
// script. The same seed always gives the same run.
RandomRun makeRandomRun(std::uint64_t seed, const std::filesystem::path& root);

// A key script of at most `maxKeys` keys; most scripts answer the overwrite
// question with yes when the default target is already there.
std::string randomKeyScript(std::uint64_t seed, int maxKeys, bool targetExists);

}  // namespace reliability
