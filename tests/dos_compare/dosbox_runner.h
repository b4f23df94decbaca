#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "dos_compare/outcome.h"
#include "dos_compare/scenario.h"

// DOSBox as the independent DOS: each scenario becomes a .COM program
// (assembled by nasm), and one DOSBox process runs a batch of them, with
// each scenario's medium mounted as drive C in turn, without a window or
// sound.
namespace dos_compare {

struct DosboxJob {
  std::string id;  // "S001": names the job's program and result files
  const Scenario* scenario = nullptr;
  Medium medium = Medium::directory;
  std::filesystem::path drive;   // drive C's medium, built
  std::filesystem::path driveD;  // an empty directory for drive D
};

// Whether DOSBox and nasm are there to run.
bool dosboxPresent();

// Runs every job in `work` (an empty directory) in DOSBox processes of at
// most `jobsPerRun` jobs, `runsAtOnce` of them at a time, and fills one
// Outcome (steps and listing) per job. Returns "" or what went wrong; a
// file of its own that it cannot write or read throws, naming the file.
std::string runOnDosbox(const std::vector<DosboxJob>& jobs, const std::filesystem::path& work,
                        std::size_t jobsPerRun, std::size_t runsAtOnce,
                        std::vector<Outcome>& outcomes);

}  // namespace dos_compare
