#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>

#include "harness.h"

// Installing from and onto FAT disk images, made here with dosfstools and
// mtools and checked afterwards with the same tools.
namespace e2e {
namespace {

namespace fs = std::filesystem;

int shell(const std::string& command) {
  return std::system(("TZ=UTC MTOOLS_SKIP_CHECK=1 " + command + " >/dev/null 2>&1").c_str());
}

std::string quoted(const fs::path& path) {
  return "'" + path.string() + "'";
}

class ImageInstall : public ::testing::Test {
 protected:
  void SetUp() override {
    if (shell("command -v mkfs.fat && command -v mcopy && command -v fsck.fat") != 0) {
      GTEST_SKIP() << "dosfstools and mtools are not installed";
    }
    floppy = temp.path() / "A.IMG";
    ASSERT_EQ(shell("mkfs.fat -C " + quoted(floppy) + " 720"), 0);
    ASSERT_EQ(shell("mcopy -m -i " + quoted(floppy) + " " + quoted(sampleDiskPath()) + "/* ::/"),
              0);
  }

  fs::path makeTarget(const std::string& formatOptions, int kilobytes) {
    const fs::path image = temp.path() / "C.IMG";
    fs::remove(image);
    EXPECT_EQ(shell("mkfs.fat " + formatOptions + " -C " + quoted(image) + " " +
                    std::to_string(kilobytes)),
              0);
    return image;
  }

  Outcome install(const fs::path& target, const std::string& keys) {
    return runProgram({"--drive", "A=" + floppy.string() + ",floppy,readonly", "--drive",
                       "C=" + target.string(), "--keys", keys},
                      temp.path());
  }

  static bool clean(const fs::path& image) { return shell("fsck.fat -n " + quoted(image)) == 0; }

  std::string copiedFile(const fs::path& image, const std::string& name) {
    const fs::path out = temp.path() / ("out-" + name);
    fs::remove(out);
    EXPECT_EQ(shell("mcopy -n -i " + quoted(image) + " ::/FK3/" + name + " " + quoted(out)), 0);
    return readFile(out);
  }

  TempDir temp;
  fs::path floppy;
};

TEST_F(ImageInstall, FromAFloppyImageOntoAFat16Image) {
  const fs::path target = makeTarget("-F 16", 16384);
  const Outcome o = install(target, "{Enter}{Enter}{Enter}x");
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_TRUE(clean(target));
  for (const char* name : {"FK.COM", "FK3FULL.RPT", "README.DOC"}) {
    EXPECT_EQ(copiedFile(target, name), readFile(sampleDiskPath() / name)) << name;
  }
  // The source image is write-protected and must come out as it went in.
  EXPECT_TRUE(clean(floppy));
}

TEST_F(ImageInstall, DiskFilledDuringTheCopyLeavesAConsistentVolume) {
  // Large enough for the target checks, too small for the whole disk.
  const fs::path target = makeTarget("-F 12", 380);
  const Outcome o = install(target, "{Enter}{Enter}{Enter}");
  ASSERT_EQ(o.status, 2) << o.err;
  EXPECT_NE(o.screen.row(15).find("Disk is full"), std::string::npos) << o.screen.row(15);
  EXPECT_TRUE(clean(target));
}

TEST_F(ImageInstall, AnImageThatCannotBeWrittenIsAWriteProtectedDisk) {
  const fs::path target = makeTarget("-F 16", 16384);
  ASSERT_EQ(chmod(target.c_str(), 0444), 0);
  // The directory cannot be made; any key leads back, and Esc leaves.
  const Outcome o = install(target, "{Enter}x{Esc}");
  EXPECT_EQ(o.status, 3) << o.err;
  EXPECT_TRUE(clean(target));
  EXPECT_NE(shell("mdir -i " + quoted(target) + " ::/FK3"), 0);
}

}  // namespace
}  // namespace e2e
