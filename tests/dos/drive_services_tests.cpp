/*
 * Exercises the drive calls of the services against the emulated DOS: naming, validating and
 * selecting a drive, and measuring its size and free space. The fixture makes C current with known
 * sizes and leaves A without a disk, which separates a drive that does not exist from one that is
 * not ready. Tests that read the error number first plant a stale one with SetError, so a call
 * that fails to overwrite it is noticed. Results are compared with the kernel's own current drive
 * or with the sizes given at mounting.
 */
#include <string>

#include "dos_fixture.h"

namespace dos_test {
namespace {

struct DriveServices : DosFixture {
  DriveServices() {
    mount(A, floppy(), false);  // no disk in it
    // Both sizes are whole multiples of 4096 (512 and 50 times), so they come back without
    // rounding.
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
  // "[" and "{" directly follow "Z" and "z" and catch a letter range that is one too wide; \xC3 is
  // negative where char is signed. An empty name is not valid here, though the size calls accept
  // it.
  const Case cases[] = {
      {.drive = "C", .valid = -1}, {.drive = "c", .valid = -1}, {.drive = "C:\\FK3", .valid = -1},
      {.drive = "A", .valid = -1},  // no disk, yet a drive
      {.drive = "Q", .valid = 0},  {.drive = "1", .valid = 0},  {.drive = "[", .valid = 0},
      {.drive = "{", .valid = 0},  {.drive = "", .valid = 0},   {.drive = "\xC3", .valid = 0},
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
  // An empty name has its own number, 82; other names that select nothing give 77. In both cases C
  // must stay current.
  const Case cases[] = {
      {.drive = "a", .current = A, .error = 0},  {.drive = "C:\\FK3", .current = C, .error = 0},
      {.drive = "", .current = C, .error = 82},  {.drive = "1", .current = C, .error = 77},
      {.drive = "[", .current = C, .error = 77}, {.drive = "{", .current = C, .error = 77},
      {.drive = "Q", .current = C, .error = 77}, {.drive = "\xE3", .current = C, .error = 77},
  };
  for (const Case& c : cases) {
    // The first case moves to A, so without this reset a later failing case would start from the
    // wrong drive.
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
  // "@" is the character just before "A" and, like the empty name, measures the current drive.
  const Case cases[] = {
      {.drive = "C", .size = 2'097'152, .free = 204'800, .error = 0},
      {.drive = "c:\\FK3", .size = 2'097'152, .free = 204'800, .error = 0},
      {.drive = "", .size = 2'097'152, .free = 204'800, .error = 0},  // the current drive
      {.drive = "@", .size = 2'097'152, .free = 204'800, .error = 0},
      {.drive = "Q", .size = 0, .free = 0, .error = 77},
      {.drive = "[", .size = 0, .free = 0, .error = 77},
      {.drive = "A", .size = 0, .free = 0, .error = 71},  // drive not ready
  };
  for (const Case& c : cases) {
    services.SetError(53);
    EXPECT_EQ(services.DiskSize(c.drive), c.size) << c.drive;
    EXPECT_EQ(services.WhichError(), c.error) << c.drive;
    // Planted again because DiskSize has just replaced the number; DiskFree must set it by itself.
    services.SetError(53);
    EXPECT_EQ(services.DiskFree(c.drive), c.free) << c.drive;
    EXPECT_EQ(services.WhichError(), c.error) << c.drive;
  }
}

TEST_F(DriveServices, TheByteCountIsAThirtyTwoBitProduct) {
  // Neither figure fits 16 bits. The expected size is rounded down to whole units of 4096: 24,414
  // * 4096 = 99,999,744, not 100,000,000.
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
  // Codes 0Dh and 0Eh show the split: 86 and 85 on DOS 5, but 127 on DOS 2, where the device code
  // is all there is to go by.
  const Case cases[] = {
      {.dosVersion = 5, .deviceCode = 0x00, .error = 70},
      {.dosVersion = 5, .deviceCode = 0x02, .error = 71},
      {.dosVersion = 5, .deviceCode = 0x07, .error = 72},
      {.dosVersion = 5, .deviceCode = 0x0A, .error = 25},
      {.dosVersion = 5, .deviceCode = 0x0C, .error = 57},
      {.dosVersion = 5, .deviceCode = 0x0D, .error = 86},
      {.dosVersion = 5, .deviceCode = 0x0E, .error = 85},
      {.dosVersion = 5, .deviceCode = 0x0F, .error = 127},
      {.dosVersion = 5, .deviceCode = 0x10, .error = 127},
      {.dosVersion = 5, .deviceCode = 0xFF, .error = 127},
      {.dosVersion = 2, .deviceCode = 0x00, .error = 70},
      {.dosVersion = 2, .deviceCode = 0x02, .error = 71},
      {.dosVersion = 2, .deviceCode = 0x0D, .error = 127},
      {.dosVersion = 2, .deviceCode = 0x0E, .error = 127},
      {.dosVersion = 3, .deviceCode = 0x02, .error = 71},
  };
  for (const Case& c : cases) {
    kernel.setVersion(c.dosVersion, 0);
    // The fault is tied to function 36h, the free space request, so it strikes inside DiskFree and
    // not in the set-up calls.
    faults.add(deviceFault(0x36, c.deviceCode, pc::kernel::Area::fat));
    services.SetError(53);
    EXPECT_EQ(services.DiskFree("C"), 0) << int{c.deviceCode} << " on DOS " << int{c.dosVersion};
    EXPECT_EQ(services.WhichError(), c.error)
        << int{c.deviceCode} << " on DOS " << int{c.dosVersion};
  }
}

}  // namespace
}  // namespace dos_test
