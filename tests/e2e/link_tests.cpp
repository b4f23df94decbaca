#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <ostream>

#include "installer_run.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

// A target directory already there whose names are links: to the product
// disk, to each other, to a file outside every drive. DOS knows no links,
// so each name must end up a file of its own with its own bytes, and
// nothing a link led to may change.
struct LinkCase {
  const char* name;
  bool sourceInsideTarget;  // the disk is C:\SRC rather than a drive of its own
  void (*layOut)(const fs::path& disk, const fs::path& fk3, const fs::path& outside);
};

void PrintTo(const LinkCase& link, std::ostream* out) {
  *out << link.name;
}

const LinkCase kLinkCases[] = {
    {.name = "HardLinkToTheProductDisk",
     .sourceInsideTarget = false,
     .layOut = [](const fs::path& disk, const fs::path& fk3,
                  const fs::path&) { fs::create_hard_link(disk / "FK.HLP", fk3 / "FK.COM"); }},
    {.name = "SymbolicLinkToTheDiskInsideTheTargetDrive",
     .sourceInsideTarget = true,
     .layOut = [](const fs::path&, const fs::path& fk3,
                  const fs::path&) { fs::create_symlink("../SRC/FK.HLP", fk3 / "FK.COM"); }},
    {.name = "SymbolicLinkBetweenTwoTargetNames",
     .sourceInsideTarget = false,
     .layOut = [](const fs::path&, const fs::path& fk3,
                  const fs::path&) { fs::create_symlink("FK.COM", fk3 / "FK.HLP"); }},
    {.name = "HardLinkBetweenTwoTargetNames",
     .sourceInsideTarget = false,
     .layOut =
         [](const fs::path&, const fs::path& fk3, const fs::path&) {
           std::ofstream(fk3 / "FK.COM") << "an older program";
           fs::create_hard_link(fk3 / "FK.COM", fk3 / "FK.HLP");
         }},
    {.name = "HardLinkToAFileOutsideEveryDrive",
     .sourceInsideTarget = false,
     .layOut = [](const fs::path&, const fs::path& fk3,
                  const fs::path& outside) { fs::create_hard_link(outside, fk3 / "FK.COM"); }},
};

class LinkedTarget : public InstallerRun, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(LinkedTarget, EveryNameGetsItsOwnCopyAndNothingLinkedChanges) {
  const LinkCase& link = GetParam();
  const fs::path fk3 = c / "FK3";
  const fs::path outside = temp.path() / "outside.txt";
  fs::create_directories(fk3);
  std::ofstream(outside) << "must never change";
  if (link.sourceInsideTarget) {
    fs::copy(disk, c / "SRC");
    disk = c / "SRC";
  }
  link.layOut(disk, fk3, outside);

  const Outcome o = run("{Enter}Y{Enter}{Enter}{Enter}");

  ASSERT_EQ(o.status, 0) << o.err;
  for (const std::string& name : expectedManifest()) {
    EXPECT_TRUE(copied(fk3, name));
    EXPECT_EQ(readFile(disk / name), readFile(sampleDiskPath() / name)) << "source " << name;
    struct stat info {};
    ASSERT_EQ(::lstat((fk3 / name).c_str(), &info), 0) << name;
    EXPECT_TRUE(S_ISREG(info.st_mode)) << name;
    EXPECT_EQ(info.st_nlink, 1u) << name;
  }
  EXPECT_EQ(readFile(outside), "must never change");
}

INSTANTIATE_TEST_SUITE_P(Links, LinkedTarget, ::testing::ValuesIn(kLinkCases),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace e2e
