#include "host/installed_directory.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "pc/clock.h"
#include "pc/kernel/host/host_drive.h"
#include "test_support/temp_dir.h"

namespace host {
namespace {

namespace fs = std::filesystem;

// Drive C: on a fresh host directory that already holds the target directory
// spelt in mixed case, as a user may have made it; the program names it in
// upper case and sets a current directory that its relative names start
// from.
class InstalledDirectoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(root_ / "Apps" / "Fk3");
    pc::kernel::DriveOptions options;
    options.path = root_;
    kernel_.mount(2, std::make_unique<pc::kernel::HostDrive>(options));
    kernel_.setCurrentDrive(2);
    machine_.addObserver(installed_);
    plan_.drives.push_back({.letter = 'C', .host = options});
  }
  void TearDown() override { machine_.removeObserver(installed_); }

  // DOS function 3Ch (create), 39h (make directory) or 3Bh (change
  // directory) with this name.
  bool request(std::uint8_t function, const std::string& name) {
    std::vector<std::uint8_t> bytes(name.begin(), name.end());
    bytes.push_back(0);
    pc::Registers r;
    r.ax = static_cast<std::uint16_t>(function << 8);
    r.dsDx = bytes;
    machine_.interrupt(0x21, r);
    if (function == 0x3C && !r.carry) {
      pc::Registers close;
      close.ax = 0x3E00;
      close.bx = r.ax;
      machine_.interrupt(0x21, close);
    }
    return !r.carry;
  }

  test_support::TempDir temp_{"fk3-installed"};
  const fs::path root_ = temp_.path();
  pc::VirtualClock clock_;
  pc::Machine machine_{clock_};
  pc::kernel::Kernel kernel_{machine_};
  InstalledDirectory installed_{kernel_};
  DrivePlan plan_;

  std::string description() const {
    const auto place = installed_.place(plan_);
    return place ? place->description() : "nothing";
  }
};

TEST_F(InstalledDirectoryTest, NamesTheHostDirectoryOfTheLastFileCreatedAsItIsSpelt) {
  EXPECT_FALSE(installed_.place(plan_).has_value()) << "nothing was created yet";
  ASSERT_TRUE(request(0x3C, "C:\\README"));
  ASSERT_TRUE(request(0x3B, "\\APPS"));
  ASSERT_TRUE(request(0x3C, "fk3\\FK.COM"));
  // A create that fails changes nothing.
  ASSERT_FALSE(request(0x3C, "C:\\MISSING\\FK.COM"));
  EXPECT_EQ(description(),
            "C:\\APPS\\FK3 is " + (root_ / "Apps" / "Fk3").string() + " on this computer.");
  const auto place = installed_.place(plan_);
  ASSERT_TRUE(place.has_value());
  EXPECT_EQ(place->drive, 2);
  EXPECT_EQ(place->directory, (pc::kernel::Path{"APPS", "FK3"}));
  EXPECT_EQ(place->dosPath, "C:\\APPS\\FK3");
}

// The directory made stays behind even when no file is created in it.
TEST_F(InstalledDirectoryTest, NamesTheLastDirectoryMadeApartFromTheFilesCreated) {
  EXPECT_FALSE(installed_.made(plan_).has_value()) << "nothing was made yet";
  ASSERT_TRUE(request(0x39, "C:\\FIRST"));
  ASSERT_TRUE(request(0x3B, "\\APPS"));
  ASSERT_TRUE(request(0x39, "NEW"));
  // One that fails changes nothing.
  ASSERT_FALSE(request(0x39, "C:\\MISSING\\NEW"));
  const auto made = installed_.made(plan_);
  ASSERT_TRUE(made.has_value());
  EXPECT_EQ(made->directory, (pc::kernel::Path{"APPS", "NEW"}));
  EXPECT_EQ(made->dosPath, "C:\\APPS\\NEW");
  EXPECT_EQ(made->host, root_ / "Apps" / "NEW");
  EXPECT_FALSE(installed_.place(plan_).has_value()) << "no file was created";
}

TEST_F(InstalledDirectoryTest, OnADiskImageNamesTheImage) {
  ASSERT_TRUE(request(0x3C, "C:\\README"));
  plan_.drives.front().image = true;
  plan_.drives.front().host.path = root_ / "c.img";
  EXPECT_EQ(description(), "C:\\ is in the disk image " + (root_ / "c.img").string() + ".");
}

// The note goes to the terminal, where a control character in a host name
// (an Esc sequence, a line break, a C1 CSI) would act instead of being
// shown; other UTF-8 stays as it is.
TEST_F(InstalledDirectoryTest, ShowsControlCharactersOfHostNamesAsEscapes) {
  ASSERT_TRUE(request(0x3C, "C:\\README"));
  plan_.drives.front().image = true;
  plan_.drives.front().host.path = root_ / "a\x1b[2Jb\nc\x7f\xc2\x9b\xc3\xa9.img";
  EXPECT_EQ(description(), "C:\\ is in the disk image " + root_.string() +
                               "/a\\x1B[2Jb\\x0Ac\\x7F\\x9B\xc3\xa9.img.");
}

}  // namespace
}  // namespace host
