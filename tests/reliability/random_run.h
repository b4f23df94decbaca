#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// One seeded random run of the whole installer: drives laid out on the host
// as directories or FAT images (some of them hostile, with links between the
// drives and out of them), and a bounded key script drawn from every key the
// program answers to and from keys it ignores.
namespace reliability {

struct RandomRun {
  std::vector<std::string> arguments;  // the command line, --keys included
  // The files of the product disk: drive A's directory, or what was packed
  // into its image (may be absent).
  std::filesystem::path source;
  // Drive C's directory or image file, the one thing that may change.
  std::filesystem::path target;
  bool targetIsImage = false;
  bool sourceComplete = false;  // all 36 files readable on A
  // The size up to which the run may write a host file (0: no limit), so
  // that a destination fails after earlier writes went through.
  std::uint64_t fileSizeLimit = 0;
};

// Lays the drives out below `root` (which must be empty) and draws the key
// script. The same seed always gives the same run.
RandomRun makeRandomRun(std::uint64_t seed, const std::filesystem::path& root);

// A key script of at most `maxKeys` keys; most scripts answer the overwrite
// question with yes when the default target is already there.
std::string randomKeyScript(std::uint64_t seed, int maxKeys, bool targetExists);

}  // namespace reliability
