#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "harness.h"

namespace e2e {

// A product disk (a copy of the demo disk) in drive A and an empty hard
// disk in drive C, both temporary directories; the program's screen and
// trace go to a third beside them.
class InstallerRun : public ::testing::Test {
 protected:
  InstallerRun();

  struct Drives {
    std::string a = ",floppy,readonly";  // options after A=DIR
    std::string c;                       // options after C=DIR
    std::vector<std::string> more;       // further arguments
  };

  static Drives onA(std::string options) { return {options, "", {}}; }
  static Drives onC(std::string options) { return {",floppy,readonly", options, {}}; }
  static Drives plus(std::vector<std::string> more) { return {",floppy,readonly", "", more}; }

  Outcome run(const std::string& keys, const Drives& drives);
  Outcome run(const std::string& keys) { return run(keys, Drives{}); }

  // Whether dir holds a byte-identical copy of the disk's file, with its
  // time to DOS's two seconds.
  ::testing::AssertionResult copied(const std::filesystem::path& dir,
                                    const std::string& name) const;

  test_support::InstallWorld world{"fk3-e2e"};
  const TempDir& temp = world.temp;
  // The directories of the run's drives A: and C: (a test may point them
  // elsewhere), and where its screen and trace go.
  std::filesystem::path disk = world.a;
  std::filesystem::path c = world.c;
  std::filesystem::path scratch = temp.path() / "scratch";
};

}  // namespace e2e
