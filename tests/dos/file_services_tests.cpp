#include <functional>
#include <string>

#include "dos_fixture.h"

namespace dos_test {
namespace {

using pc::kernel::Area;
using Kind = pc::kernel::InjectedFault::Kind;

constexpr std::uint8_t A = DosWorld::A;
constexpr std::uint8_t B = 1;
constexpr std::uint8_t C = DosWorld::C;
constexpr std::uint8_t W = 22;

std::string pattern(std::size_t size) {
  std::string data(size, '\0');
  for (std::size_t i = 0; i < size; ++i) data[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
  return data;
}

// A: the source disk with a 10,000-byte SOURCE.TXT of a long-past date and a
// BAD.TXT that cannot be read; B: a floppy drive without a disk; C: the
// target disk with the directory FK3; W: a write-protected disk.
struct Disks : DosWorld {
  const std::string source = pattern(10'000);

  explicit Disks(std::uint64_t targetFree = 0) {
    mount(A, withBadFile("BAD.TXT"));
    mount(B, floppy(), false);
    if (targetFree != 0) {
      mount(C, sized(10'000'000, targetFree));
    } else {
      mount(C);
    }
    mount(W, readOnly());
    kernel.setCurrentDrive(C);
    put(A, "SOURCE.TXT", source);
    ageFile(A, "SOURCE.TXT");
    put(A, "BAD.TXT", source);
    makeHostDirectory(C, "FK3");
  }

  // Opens SOURCE.TXT until DOS runs out of handles, then gives back `spare`.
  void takeHandles(int spare) {
    std::vector<std::uint16_t> handles;
    for (;;) {
      std::uint8_t name[] = "A:\\SOURCE.TXT";
      pc::Registers open;
      open.ax = 0x3D00;
      open.dsDx = name;
      machine.interrupt(0x21, open);
      if (open.carry) break;
      handles.push_back(open.ax);
    }
    for (int i = 0; i < spare; ++i) {
      pc::Registers close;
      close.ax = 0x3E00;
      close.bx = handles.back();
      handles.pop_back();
      machine.interrupt(0x21, close);
    }
  }
};

// partial: a strict beginning of the source; kept: left as far as it got,
// which may be all of it.
enum class Destination { absent, untouched, partial, kept, complete };

struct CopyRow {
  const char* what;
  std::function<void(Disks&)> setup;
  std::string from;
  std::string to;
  std::size_t buffer;
  std::int16_t stage;
  std::int16_t error;
  Destination destination;
  int closes;
  int deletes;
  std::uint64_t targetFree = 0;
};

const std::string kSource = "A:\\SOURCE.TXT";
const std::string kTarget = "C:\\FK3\\SOURCE.TXT";
const auto nothing = [](Disks&) {};

const CopyRow kRows[] = {
    {"buffer of 64 bytes", nothing, kSource, kTarget, 64, 0, 83, Destination::absent, 0, 0},
    {"buffer of 65 bytes", nothing, kSource, kTarget, 65, 2, 0, Destination::complete, 2, 0},
    {"success", nothing, kSource, kTarget, 4096, 2, 0, Destination::complete, 2, 0},
    {"source name empty", nothing, "", kTarget, 4096, 1, 64, Destination::absent, 0, 0},
    {"source name of 65 bytes", nothing, "A:\\" + std::string(62, 'X'), kTarget, 4096, 1, 64,
     Destination::absent, 0, 0},
    {"source not found", nothing, "A:\\NONE.TXT", kTarget, 4096, 1, 53, Destination::absent, 0, 0},
    {"source path not found", nothing, "A:\\NONE\\SOURCE.TXT", kTarget, 4096, 1, 76,
     Destination::absent, 0, 0},
    {"no handle for the source", [](Disks& d) { d.takeHandles(0); }, kSource, kTarget, 4096, 1, 78,
     Destination::absent, 0, 0},
    {"no handle for the destination", [](Disks& d) { d.takeHandles(1); }, kSource, kTarget, 4096, 2,
     78, Destination::absent, 1, 0},
    {"source drive not ready", nothing, "B:\\SOURCE.TXT", kTarget, 4096, 1, 71, Destination::absent,
     0, 0},
    {"device failure opening the source",
     [](Disks& d) { d.faults.add(d.deviceFault(0x3D, 0x07, Area::directory)); }, kSource, kTarget,
     4096, 1, 72, Destination::absent, 0, 0},
    {"sharing violation opening the source",
     [](Disks& d) { d.faults.add(d.conflict(0x3D, Kind::sharingViolation)); }, kSource, kTarget,
     4096, 1, 86, Destination::absent, 0, 0},
    {"destination name empty", nothing, kSource, "", 4096, 2, 64, Destination::absent, 1, 0},
    {"destination name of 65 bytes", nothing, kSource, "C:\\" + std::string(62, 'X'), 4096, 2, 64,
     Destination::absent, 1, 0},
    {"destination read-only",
     [](Disks& d) {
       d.put(C, "FK3/SOURCE.TXT", "old");
       d.setAttributes(C, {"FK3", "SOURCE.TXT"}, 0x01);
     },
     kSource, kTarget, 4096, 2, 87, Destination::untouched, 1, 0},
    {"destination is a directory", [](Disks& d) { d.makeHostDirectory(C, "FK3/SOURCE.TXT"); },
     kSource, kTarget, 4096, 2, 75, Destination::absent, 1, 0},
    {"destination is the open source itself", nothing, kSource, kSource, 4096, 2, 75,
     Destination::absent, 1, 0},
    {"directory full", [](Disks& d) { d.faults.add(d.refusal(0x3C, 5)); }, kSource, kTarget, 4096,
     2, 67, Destination::absent, 1, 0},
    // The attribute query is made outside the frame's request path: its
    // device failure leaves the refined number standing and is acted on at
    // the next request, the source's close, which is made exactly once.
    {"directory full, then a device failure asking for the name's attributes",
     [](Disks& d) {
       d.faults.add(d.refusal(0x3C, 5));
       d.faults.add(d.deviceFault(0x43, 0x02, Area::directory));
     },
     kSource, kTarget, 4096, 2, 67, Destination::absent, 1, 0},
    {"destination path not found", nothing, kSource, "C:\\NONE\\SOURCE.TXT", 4096, 2, 76,
     Destination::absent, 1, 0},
    {"destination write-protected", nothing, kSource, "W:\\SOURCE.TXT", 4096, 2, 70,
     Destination::absent, 1, 0},
    {"bad sector at the first read", nothing, "A:\\BAD.TXT", kTarget, 4096, 2, 57,
     Destination::partial, 2, 0},
    {"read fault at the second read",
     [](Disks& d) { d.faults.add(d.deviceFault(0x3F, 0x0B, Area::data, 1)); }, kSource, kTarget,
     4096, 2, 57, Destination::partial, 2, 0},
    {"read refused", [](Disks& d) { d.faults.add(d.refusal(0x3F, 5, 1)); }, kSource, kTarget, 4096,
     2, 75, Destination::partial, 2, 0},
    {"disk full", nothing, kSource, kTarget, 4096, 2, 61, Destination::absent, 2, 1, 6000},
    {"write refused", [](Disks& d) { d.faults.add(d.refusal(0x40, 5, 1)); }, kSource, kTarget, 4096,
     2, 61, Destination::absent, 2, 1},
    {"disk full, then a device failure closing the destination",
     [](Disks& d) { d.faults.add(d.deviceFault(0x3E, 0x0A, Area::directory)); }, kSource, kTarget,
     4096, 3, 25, Destination::partial, 2, 0, 6000},
    {"disk full, then a device failure deleting the destination",
     [](Disks& d) { d.faults.add(d.deviceFault(0x41, 0x0C, Area::directory)); }, kSource, kTarget,
     4096, 2, 57, Destination::partial, 2, 1, 6000},
    {"device failure writing",
     [](Disks& d) { d.faults.add(d.deviceFault(0x40, 0x0A, Area::data, 1)); }, kSource, kTarget,
     4096, 2, 25, Destination::partial, 2, 0},
    {"device failure closing the destination",
     [](Disks& d) { d.faults.add(d.deviceFault(0x3E, 0x0A, Area::directory)); }, kSource, kTarget,
     4096, 2, 25, Destination::kept, 2, 0},
    {"device failure closing the source",
     [](Disks& d) { d.faults.add(d.deviceFault(0x3E, 0x02, Area::directory, 1)); }, kSource,
     kTarget, 4096, 2, 71, Destination::complete, 2, 0},
};

TEST(CopyFile, EveryWayOutGivesItsStageErrorAndDestination) {
  for (const CopyRow& row : kRows) {
    SCOPED_TRACE(row.what);
    Disks disks(row.targetFree);
    row.setup(disks);
    const std::string before = std::filesystem::is_regular_file(disks.host(C) / "FK3/SOURCE.TXT")
                                   ? disks.contents(C, "FK3/SOURCE.TXT")
                                   : std::string();
    const std::size_t openBefore = disks.kernel.openFiles().size();
    const pc::Vector critical = disks.machine.vector(0x24);
    disks.log.entries.clear();

    std::string buffer(row.buffer, ' ');
    std::int16_t stage = -1;
    disks.services.SetError(5);
    disks.services.CopyFile(row.from, row.to, buffer, stage);

    EXPECT_EQ(stage, row.stage);
    EXPECT_EQ(disks.services.WhichError(), row.error);
    EXPECT_EQ(buffer.size(), row.buffer);
    EXPECT_EQ(disks.kernel.openFiles().size(), openBefore) << "every handle is closed";
    EXPECT_EQ(disks.machine.vector(0x24), critical);
    EXPECT_EQ(disks.log.count(0x3E), row.closes);
    EXPECT_EQ(disks.log.count(0x41), row.deletes);

    const bool present = std::filesystem::is_regular_file(disks.host(C) / "FK3/SOURCE.TXT");
    const std::string written = present ? disks.contents(C, "FK3/SOURCE.TXT") : std::string();
    switch (row.destination) {
      case Destination::absent:
        EXPECT_FALSE(present);
        break;
      case Destination::untouched:
        EXPECT_EQ(written, before);
        break;
      case Destination::partial:
        EXPECT_TRUE(present);
        EXPECT_LT(written.size(), disks.source.size());
        EXPECT_EQ(written, disks.source.substr(0, written.size()));
        break;
      case Destination::kept:
        EXPECT_TRUE(present);
        EXPECT_EQ(written, disks.source.substr(0, written.size()));
        break;
      case Destination::complete:
        EXPECT_EQ(written, disks.source);
        EXPECT_EQ(disks.entry(C, {"FK3", "SOURCE.TXT"}).stamp,
                  disks.entry(A, {"SOURCE.TXT"}).stamp);
        break;
    }
    EXPECT_EQ(disks.contents(A, "SOURCE.TXT"), disks.source) << "the source is never touched";
  }
}

struct CopyFileTest : DosFixture {
  CopyFileTest() {
    mount(A);
    mount(C);
    kernel.setCurrentDrive(C);
  }

  std::int16_t copy(const std::string& name, std::size_t bufferSize = 4096) {
    std::string buffer(bufferSize, ' ');
    std::int16_t stage = -1;
    services.CopyFile("A:\\" + name, "C:\\" + name, buffer, stage);
    return stage;
  }
};

TEST_F(CopyFileTest, AnEmptySourceGivesAnEmptyDestinationWithItsTime) {
  put(A, "EMPTY.TXT", "");
  ageFile(A, "EMPTY.TXT");
  EXPECT_EQ(copy("EMPTY.TXT"), 2);
  EXPECT_EQ(services.WhichError(), 0);
  EXPECT_TRUE(exists(C, "EMPTY.TXT"));
  EXPECT_EQ(contents(C, "EMPTY.TXT"), "");
  EXPECT_EQ(entry(C, {"EMPTY.TXT"}).stamp, entry(A, {"EMPTY.TXT"}).stamp);
}

TEST_F(CopyFileTest, OneFullBlockTakesOneReadOneWriteAndAnEmptyRead) {
  put(A, "BLOCK.BIN", pattern(4096));
  log.entries.clear();
  EXPECT_EQ(copy("BLOCK.BIN"), 2);
  EXPECT_EQ(services.WhichError(), 0);
  std::vector<std::uint16_t> reads;
  for (const RequestLog::Entry& e : log.entries) {
    if (e.function == 0x3F) reads.push_back(e.out.ax);
    if (e.function == 0x3F || e.function == 0x40) {
      EXPECT_EQ(e.in.cx, 4096) << int{e.function};
    }
  }
  EXPECT_EQ(reads, (std::vector<std::uint16_t>{4096, 0}));
  EXPECT_EQ(log.count(0x40), 1);
  EXPECT_EQ(contents(C, "BLOCK.BIN"), pattern(4096));
}

TEST_F(CopyFileTest, AnExistingDestinationIsReplacedEntirely) {
  put(C, "SHORT.TXT", pattern(9000));
  put(A, "SHORT.TXT", "new");
  EXPECT_EQ(copy("SHORT.TXT"), 2);
  EXPECT_EQ(services.WhichError(), 0);
  EXPECT_EQ(contents(C, "SHORT.TXT"), "new");
}

TEST_F(CopyFileTest, TheDestinationNeverTakesTheSourcesAttributes) {
  for (const std::uint8_t attributes : {0x01, 0x02, 0x04, 0x07}) {
    put(A, "MARKED.TXT", "data");
    setAttributes(A, {"MARKED.TXT"}, attributes);
    EXPECT_EQ(copy("MARKED.TXT"), 2);
    EXPECT_EQ(services.WhichError(), 0) << int{attributes};
    EXPECT_EQ(entry(C, {"MARKED.TXT"}).attributes & 0x17, 0) << int{attributes};
    EXPECT_EQ(contents(C, "MARKED.TXT"), "data");
    setAttributes(A, {"MARKED.TXT"}, 0x20);
  }
}

// A request moves at most 65,535 bytes; a buffer of 64 KiB or more must not
// have its length cut to 16 bits (65,536 would become an empty block that
// reads as the end of the file).
TEST_F(CopyFileTest, ABufferOf64KiBOrMoreStillCopiesEverything) {
  put(A, "LARGE.BIN", pattern(200'000));
  for (const std::size_t size : {65'535u, 65'536u, 70'000u}) {
    EXPECT_EQ(copy("LARGE.BIN", size), 2) << size;
    EXPECT_EQ(services.WhichError(), 0) << size;
    EXPECT_EQ(contents(C, "LARGE.BIN"), pattern(200'000)) << size;
  }
}

TEST_F(CopyFileTest, FileExistsFindsFilesOfEveryKindButNoDirectory) {
  mount(B, floppy(), false);
  put(A, "PLAIN.TXT", "x");
  for (const char* name : {"RO.TXT", "HIDDEN.TXT", "SYSTEM.TXT"}) put(A, name, "x");
  setAttributes(A, {"RO.TXT"}, 0x01);
  setAttributes(A, {"HIDDEN.TXT"}, 0x22);
  setAttributes(A, {"SYSTEM.TXT"}, 0x24);
  makeHostDirectory(A, "SUBDIR");
  struct Case {
    std::string name;
    std::int16_t found;
    std::int16_t error;
  };
  const Case cases[] = {
      {"A:\\PLAIN.TXT", -1, 0},
      {"a:\\plain.txt", -1, 0},
      {"A:\\RO.TXT", -1, 0},
      {"A:\\HIDDEN.TXT", -1, 0},
      {"A:\\SYSTEM.TXT", -1, 0},
      {"A:\\*.TXT", -1, 0},
      {"A:\\SUBDIR", 0, 53},
      {"A:\\NONE.TXT", 0, 53},
      {"A:\\NONE\\X.TXT", 0, 76},
      {"B:\\PLAIN.TXT", 0, 71},
      {"", 0, 64},
      {std::string(65, 'X'), 0, 64},
  };
  for (const Case& c : cases) {
    services.SetError(5);
    EXPECT_EQ(services.FileExists(c.name), c.found) << c.name;
    EXPECT_EQ(services.WhichError(), c.error) << c.name;
  }
}

}  // namespace
}  // namespace dos_test
