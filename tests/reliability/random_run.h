#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "test_support/loop_device.h"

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

  // Outputs (--screen, --trace) named inside the drives, and whether the
  // run must refuse them (64): one inside the floppy's directory or on its
  // image would change the disk the run reads.
  struct Output {
    std::string option;
    std::filesystem::path path;
  };
  std::vector<Output> outputs;
  bool outputsRefused = false;

  // A loop device over drive C's image, named as drive C instead of the
  // file (and now and then with the file itself as another drive). Set up
  // only where loop devices can be (as root).
  std::shared_ptr<test_support::LoopDevice> loop;

  // Another process's change to a drive's disk (its image cut short,
  // renamed over or removed, its directory removed or renamed) before the
  // drive's n-th operation. Such a run is made with the PC composed by the
  // test (in_process.h), which places the change.
  struct HostChange {
    char drive = 'C';
    unsigned operation = 0;
    std::string what;  // for the log: "drive A's directory removed"
    std::function<void()> make;
    // What the change itself alters outside the target, relative to the
    // run's root: left out when the rest is compared.
    std::vector<std::filesystem::path> touched;
  };
  std::optional<HostChange> change;
};

// Lays the drives out below `root` (which must be empty) and draws the key
// script. The same seed always gives the same run.
RandomRun makeRandomRun(std::uint64_t seed, const std::filesystem::path& root);

// A key script of at most `maxKeys` keys; most scripts answer the overwrite
// question with yes when the default target is already there.
std::string randomKeyScript(std::uint64_t seed, int maxKeys, bool targetExists);

}  // namespace reliability
