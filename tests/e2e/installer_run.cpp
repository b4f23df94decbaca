/*
 * Runs the installer on directories standing for drives A: and C:, and checks a copied file
 * against its source.
 */
#include "installer_run.h"

#include <chrono>

namespace e2e {
namespace fs = std::filesystem;

InstallerRun::InstallerRun() {
  fs::create_directories(scratch);
}

Outcome InstallerRun::run(const std::string& keys, const Drives& drives) {
  // The drive options bring their own leading comma, so the default gives "A=DIR,floppy,readonly"
  // and an empty string adds nothing.
  std::vector<std::string> arguments = {"--drive", "A=" + disk.string() + drives.a,
                                        "--drive", "C=" + c.string() + drives.c,
                                        "--keys",  keys};
  arguments.insert(arguments.end(), drives.more.begin(), drives.more.end());
  return runProgram(arguments, scratch);
}

::testing::AssertionResult InstallerRun::copied(const fs::path& dir,
                                                const std::string& name) const {
  const fs::path target = dir / name;
  if (!fs::exists(target)) return ::testing::AssertionFailure() << target << " is missing";
  if (readFile(target) != readFile(disk / name)) {
    return ::testing::AssertionFailure() << target << " differs from the disk's file";
  }
  // The copy may be older than the source by less than two seconds, but never newer: a source at
  // 5.3 s and a copy at 4 s differ by 1.3 s and pass, a copy at 6 s fails.
  const auto difference = fs::last_write_time(disk / name) - fs::last_write_time(target);
  if (difference < std::chrono::seconds(0) || difference >= std::chrono::seconds(2)) {
    return ::testing::AssertionFailure()
           << target << " has not kept the time of the disk's file ("
           << std::chrono::duration_cast<std::chrono::milliseconds>(difference).count() << " ms)";
  }
  return ::testing::AssertionSuccess();
}

}  // namespace e2e
