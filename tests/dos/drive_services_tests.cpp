#include <string>

#include "dos_fixture.h"

namespace dos_test {
namespace {

struct DriveServices : DosFixture {
  DriveServices() {
    mount(A, floppy(), false);  // no disk in it
    mount(C, sized(2'097'152, 204'800));
    kernel.setCurrentDrive(C);
  }
};

TEST_F(DriveServices, CurrentDriveNamesTheLetterAndClearsTheError) {
  services.SetError(53);
  EXPECT_EQ(services.CurrentDrive(), 'C');
  EXPECT_EQ(services.WhichError(), 0);
  kernel.setCurrentDrive(A);
  EXPECT_EQ(services.CurrentDrive(), 'A');
}

TEST_F(DriveServices, DriveValidLooksOnlyAtTheFirstByteAndKeepsTheCurrentDrive) {
  struct Case {
    std::string drive;
    std::int16_t valid;
  };
  const Case cases[] = {
      {"C", -1}, {"c", -1}, {"C:\\FK3", -1}, {"A", -1},  // no disk, yet a drive
      {"Q", 0},  {"1", 0},  {"[", 0},        {"{", 0},  {"", 0}, {"\xC3", 0},
  };
  for (const Case& c : cases) {
    services.SetError(53);
    EXPECT_EQ(services.DriveValid(c.drive), c.valid) << c.drive;
    EXPECT_EQ(services.WhichError(), 0) << c.drive;
    EXPECT_EQ(kernel.currentDrive(), C) << c.drive;
  }
}

TEST_F(DriveServices, SelectDriveMakesTheDriveCurrentOrSaysWhyNot) {
  struct Case {
    std::string drive;
    std::uint8_t current;
    std::int16_t error;
  };
  const Case cases[] = {
      {"a", A, 0},  {"C:\\FK3", C, 0}, {"", C, 82},  {"1", C, 77},
      {"[", C, 77}, {"{", C, 77},      {"Q", C, 77}, {"\xE3", C, 77},
  };
  for (const Case& c : cases) {
    kernel.setCurrentDrive(C);
    services.SetError(53);
    services.SelectDrive(c.drive);
    EXPECT_EQ(kernel.currentDrive(), c.current) << c.drive;
    EXPECT_EQ(services.WhichError(), c.error) << c.drive;
  }
}

TEST_F(DriveServices, DiskSizeAndDiskFreeMeasureTheDriveOrGiveZero) {
  struct Case {
    std::string drive;
    std::int32_t size;
    std::int32_t free;
    std::int16_t error;
  };
  const Case cases[] = {
      {"C", 2'097'152, 204'800, 0},
      {"c:\\FK3", 2'097'152, 204'800, 0},
      {"", 2'097'152, 204'800, 0},  // the current drive
      {"@", 2'097'152, 204'800, 0},
      {"Q", 0, 0, 77},
      {"[", 0, 0, 77},
      {"A", 0, 0, 71},  // drive not ready
  };
  for (const Case& c : cases) {
    services.SetError(53);
    EXPECT_EQ(services.DiskSize(c.drive), c.size) << c.drive;
    EXPECT_EQ(services.WhichError(), c.error) << c.drive;
    services.SetError(53);
    EXPECT_EQ(services.DiskFree(c.drive), c.free) << c.drive;
    EXPECT_EQ(services.WhichError(), c.error) << c.drive;
  }
}

TEST_F(DriveServices, TheByteCountIsAThirtyTwoBitProduct) {
  mount(3, sized(100'000'000, 40'960'000));
  EXPECT_EQ(services.DiskFree("D"), 40'960'000);
  EXPECT_EQ(services.DiskSize("D"), 100'000'000 / 4096 * 4096);
}

// From DOS 3 on, the extended error decides first: device codes whose
// extended error is a sharing or lock violation (0Dh gives 32, 0Eh 33) are
// reported as conflicts; DOS 2 has only the device code.
TEST_F(DriveServices, ADeviceFailureGivesItsNumberAndZero) {
  struct Case {
    std::uint8_t dosVersion;
    std::uint8_t deviceCode;
    std::int16_t error;
  };
  const Case cases[] = {
      {5, 0x00, 70}, {5, 0x02, 71}, {5, 0x07, 72},  {5, 0x0A, 25},  {5, 0x0C, 57},
      {5, 0x0D, 86}, {5, 0x0E, 85}, {5, 0x0F, 127}, {5, 0x10, 127}, {5, 0xFF, 127},
      {2, 0x00, 70}, {2, 0x02, 71}, {2, 0x0D, 127}, {2, 0x0E, 127}, {3, 0x02, 71},
  };
  for (const Case& c : cases) {
    kernel.setVersion(c.dosVersion, 0);
    faults.add(deviceFault(0x36, c.deviceCode, pc::kernel::Area::fat));
    services.SetError(53);
    EXPECT_EQ(services.DiskFree("C"), 0) << int{c.deviceCode} << " on DOS " << int{c.dosVersion};
    EXPECT_EQ(services.WhichError(), c.error)
        << int{c.deviceCode} << " on DOS " << int{c.dosVersion};
  }
}

}  // namespace
}  // namespace dos_test
