/*
 * Runs exportDirectory on a HostDrive laid over a temporary host folder and checks the files that
 * arrive on the host. The fixture builds a new tree for each test and deletes it afterwards.
 * Output goes to "out", beside "drive" and not inside it, so the copies never appear on the drive
 * being read.
 */
#include "export_directory.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>

#include "pc/kernel/dos_time.h"
#include "pc/kernel/host/host_drive.h"
#include "test_support/host_files.h"

namespace web {
namespace {

namespace fs = std::filesystem;

using test_support::readFile;
using test_support::writeFile;

class ExportDirectory : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() /
            ("fk3-export-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A run that was killed never reached TearDown, so its leftovers go first.
    fs::remove_all(root_);
    fs::create_directories(root_ / "drive" / "FK3" / "SUB");
  }
  void TearDown() override { fs::remove_all(root_); }

  pc::kernel::HostDrive drive() {
    pc::kernel::DriveOptions options;
    options.path = root_ / "drive";
    return pc::kernel::HostDrive(options);
  }

  fs::path root_;
};

TEST_F(ExportDirectory, CopiesEveryFileOfTheDirectoryAndNoSubdirectory) {
  const std::string big(10000, 'x');  // more than one transfer
  writeFile(root_ / "drive" / "FK3" / "FK.COM", big);
  // Set 400 days back, so that a copy stamped with the time of copying fails the check at the end.
  fs::last_write_time(root_ / "drive" / "FK3" / "FK.COM",
                      fs::last_write_time(root_ / "drive") - std::chrono::hours(24 * 400));
  writeFile(root_ / "drive" / "FK3" / "EMPTY.DAT", "");
  writeFile(root_ / "drive" / "FK3" / "SUB" / "INNER.TXT", "inner");
  writeFile(root_ / "drive" / "OUTSIDE.TXT", "outside");
  auto drive = this->drive();

  // The 2 are FK.COM and EMPTY.DAT, which counts although it has no bytes to transfer. The target
  // directory does not exist before the call.
  EXPECT_EQ(exportDirectory(drive, {"FK3"}, root_ / "out" / "FK3"), 2);
  EXPECT_EQ(readFile(root_ / "out" / "FK3" / "FK.COM"), big);
  EXPECT_TRUE(fs::is_regular_file(root_ / "out" / "FK3" / "EMPTY.DAT"));
  EXPECT_EQ(fs::file_size(root_ / "out" / "FK3" / "EMPTY.DAT"), 0u);
  EXPECT_FALSE(fs::exists(root_ / "out" / "FK3" / "SUB"));
  EXPECT_FALSE(fs::exists(root_ / "out" / "FK3" / "OUTSIDE.TXT"));

  // The copy has the date and time that DOS shows for the file.
  pc::kernel::DirEntry entry;
  ASSERT_TRUE(drive.stat({"FK3", "FK.COM"}, entry).ok());
  struct stat copied {};
  ASSERT_EQ(::stat((root_ / "out" / "FK3" / "FK.COM").c_str(), &copied), 0);
  // Compared with the drive's stamp, not the host file's time: DOS keeps seconds in steps of two,
  // so the two can differ.
  EXPECT_EQ(copied.st_mtime, pc::kernel::timeOf(entry.stamp));
}

TEST_F(ExportDirectory, MissingDirectoryIsAnError) {
  auto drive = this->drive();
  EXPECT_THROW(exportDirectory(drive, {"NONE"}, root_ / "out" / "NONE"), std::runtime_error);
}

}  // namespace
}  // namespace web
