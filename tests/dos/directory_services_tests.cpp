#include <string>

#include "dos_fixture.h"

namespace dos_test {
namespace {

using pc::kernel::Area;
using Kind = pc::kernel::InjectedFault::Kind;

// C: holds FK3 (a plain directory), TOP with three subdirectories of which
// one has its archive and one its hidden bit, and README.TXT. A: is a floppy
// drive without a disk, W: a write-protected disk.
struct DirectoryServices : DosFixture {
  static constexpr std::uint8_t W = 22;

  DirectoryServices() {
    mount(A, floppy(), false);
    mount(C);
    mount(W, readOnly());
    kernel.setCurrentDrive(C);
    makeHostDirectory(C, "FK3");
    makeHostDirectory(C, "TOP/ONE");
    makeHostDirectory(C, "TOP/TWO");
    makeHostDirectory(C, "TOP/ARCH");
    makeHostDirectory(C, "TOP/HID");
    put(C, "TOP/FILE.TXT", "x");
    put(C, "README.TXT", "x");
    setAttributes(C, {"TOP", "ARCH"}, 0x30);
    setAttributes(C, {"TOP", "HID"}, 0x12);
  }

  // The 64-byte path C:\DIR00000\...\DIR00005\ABCDEFG, made on the host.
  std::string longestPath() {
    std::string path = "C:";
    std::string relative;
    for (int i = 0; i < 6; ++i) {
      const std::string component = "DIR0000" + std::to_string(i);
      path += "\\" + component;
      relative += component + "/";
    }
    path += "\\ABCDEFG";
    makeHostDirectory(C, relative + "ABCDEFG");
    return path;
  }
};

TEST_F(DirectoryServices, DirExistsCountsOnlyPlainDirectories) {
  struct Case {
    std::string path;
    std::int16_t count;
    std::int16_t error;
  };
  const Case cases[] = {
      {.path = "C:\\FK3", .count = 1, .error = 0},
      {.path = "c:\\fk3", .count = 1, .error = 0},
      {.path = "C:\\README.TXT", .count = 0, .error = 0},
      {.path = "C:\\TOP\\ARCH", .count = 0, .error = 0},
      // A search for directories does not match hidden ones at all.
      {.path = "C:\\TOP\\HID", .count = 0, .error = 53},
      // . and .. match the pattern yet never count.
      {.path = "C:\\TOP\\*.*", .count = 2, .error = 0},
      {.path = "C:\\TOP\\T*", .count = 1, .error = 0},
      {.path = "C:\\*.*", .count = 2, .error = 0},
      {.path = "C:\\NONE", .count = 0, .error = 53},
      {.path = "C:\\NONE\\FK3", .count = 0, .error = 76},
      {.path = "Q:\\FK3", .count = 0, .error = 76},
      {.path = "", .count = 0, .error = 64},
      {.path = "A:\\FK3", .count = 0, .error = 71},
      {.path = std::string(65, 'A'), .count = 0, .error = 64},
  };
  for (const Case& c : cases) {
    services.SetError(5);
    EXPECT_EQ(services.DirExists(c.path), c.count) << c.path;
    EXPECT_EQ(services.WhichError(), c.error) << c.path;
  }
}

TEST_F(DirectoryServices, APathOf64BytesIsTakenAndOneOf65MakesNoRequest) {
  const std::string path = longestPath();
  ASSERT_EQ(path.size(), 64u);
  EXPECT_EQ(services.DirExists(path), 1);
  EXPECT_EQ(services.WhichError(), 0);

  const std::string longer = path + "H";
  for (const auto& service : {
           +[](dos::DosServices&s, const std::string&p) { s.DirExists(p); },
           +[](dos::DosServices&s, const std::string&p) { s.MakeDir(p); },
           +[](dos::DosServices&s, const std::string&p) { s.ChangeDir(p); },
           +[](dos::DosServices&s, const std::string&p) { s.FileExists(p); },
       }) {
    log.entries.clear();
    service(services, longer);
    EXPECT_EQ(services.WhichError(), 64);
    EXPECT_EQ(log.count(0x4E) + log.count(0x39) + log.count(0x3B), 0);
  }
  EXPECT_FALSE(exists(C, "DIR00000/DIR00001/DIR00002/DIR00003/DIR00004/DIR00005/ABCDEFGH"));
}

TEST_F(DirectoryServices, MakeDirCreatesOrSaysWhyNot) {
  put(C, "LOCKED.TXT", "x");
  setAttributes(C, {"LOCKED.TXT"}, 0x01);
  makeHostDirectory(C, "RODIR");
  setAttributes(C, {"RODIR"}, 0x11);
  struct Case {
    std::string path;
    std::int16_t error;
  };
  const Case cases[] = {
      {.path = "C:\\NEW", .error = 0},
      {.path = "C:\\FK3\\SUB", .error = 0},
      {.path = "C:\\FK3", .error = 75},
      {.path = "C:\\README.TXT", .error = 75},
      {.path = "C:\\LOCKED.TXT", .error = 87},
      {.path = "C:\\NONE\\SUB", .error = 76},
      {.path = "W:\\NEW", .error = 70},
      {.path = "A:\\NEW", .error = 71},
      {.path = "", .error = 64},
  };
  for (const Case& c : cases) {
    services.SetError(5);
    services.MakeDir(c.path);
    EXPECT_EQ(services.WhichError(), c.error) << c.path;
  }
  EXPECT_TRUE(std::filesystem::is_directory(host(C) / "NEW"));
  EXPECT_TRUE(std::filesystem::is_directory(host(C) / "FK3" / "SUB"));
  EXPECT_FALSE(exists(W, "NEW"));
}

// Access denied is refined by asking for the name's attributes: a name that
// is not there means the directory had no room for it.
TEST_F(DirectoryServices, MakeDirRefinesAccessDenied) {
  faults.add(refusal(0x39, 5));
  services.MakeDir("C:\\FULL");
  EXPECT_EQ(services.WhichError(), 67);

  makeHostDirectory(C, "RODIR");
  setAttributes(C, {"RODIR"}, 0x11);
  faults.add(refusal(0x39, 5));
  services.MakeDir("C:\\RODIR");
  EXPECT_EQ(services.WhichError(), 87);
}

// A device failure during the attribute query is left pending, not acted
// on: the refined number stands, and the next operation starts afresh.
TEST_F(DirectoryServices, ADeviceFailureWhileRefiningIsClearedByTheNextOperation) {
  faults.add(refusal(0x39, 5));
  faults.add(deviceFault(0x43, 0x02, Area::directory));
  services.MakeDir("C:\\FULL");
  EXPECT_EQ(services.WhichError(), 67);
  EXPECT_EQ(services.DirExists("C:\\FK3"), 1);
  EXPECT_EQ(services.WhichError(), 0);
}

TEST_F(DirectoryServices, ConflictsAreReportedAsSuchFromDos3On) {
  struct Case {
    std::uint8_t dosVersion;
    Kind kind;
    std::int16_t error;
  };
  const Case cases[] = {
      {.dosVersion = 3, .kind = Kind::sharingViolation, .error = 86},
      {.dosVersion = 5, .kind = Kind::lockViolation, .error = 85},
      {.dosVersion = 2,
       .kind = Kind::sharingViolation,
       .error = 57},  // its device code, general failure
  };
  for (const Case& c : cases) {
    kernel.setVersion(c.dosVersion, 0);
    faults.add(conflict(0x4E, c.kind));
    EXPECT_EQ(services.DirExists("C:\\FK3"), 0);
    EXPECT_EQ(services.WhichError(), c.error) << "DOS " << int{c.dosVersion};
  }
}

TEST_F(DirectoryServices, ChangeDirChangesTheDirectoryButNotTheDrive) {
  kernel.setCurrentDrive(A);
  services.ChangeDir("C:\\FK3");
  EXPECT_EQ(services.WhichError(), 0);
  EXPECT_EQ(kernel.currentDrive(), A);
  EXPECT_EQ(kernel.currentDirectory(C), pc::kernel::Path{"FK3"});

  struct Case {
    std::string path;
    std::int16_t error;
  };
  const Case cases[] = {
      {.path = "C:\\NONE", .error = 76},
      {.path = "C:\\README.TXT", .error = 76},
      {.path = "C:\\NONE\\FK3", .error = 76},
      {.path = "A:\\FK3", .error = 71},
      {.path = "", .error = 64},
  };
  for (const Case& c : cases) {
    services.ChangeDir(c.path);
    EXPECT_EQ(services.WhichError(), c.error) << c.path;
    EXPECT_EQ(kernel.currentDirectory(C), pc::kernel::Path{"FK3"}) << c.path;
  }
}

// Whatever the way out, the INT 24h handler that was in force is back and
// a success after a failure reports no error.
TEST_F(DirectoryServices, TheFrameGivesTheCriticalErrorVectorBack) {
  const pc::Vector before = machine.vector(0x24);
  EXPECT_EQ(services.DirExists("A:\\FK3"), 0);
  EXPECT_EQ(services.DosError(), -1);
  EXPECT_EQ(machine.vector(0x24), before);
  EXPECT_EQ(services.DirExists("C:\\FK3"), 1);
  EXPECT_EQ(services.DosError(), 0);
  EXPECT_EQ(services.WhichError(), 0);
  EXPECT_EQ(machine.vector(0x24), before);
  services.MakeDir("");
  EXPECT_EQ(machine.vector(0x24), before);
}

}  // namespace
}  // namespace dos_test
