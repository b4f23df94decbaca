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
    {.what = "buffer of 64 bytes",
     .setup = nothing,
     .from = kSource,
     .to = kTarget,
     .buffer = 64,
     .stage = 0,
     .error = 83,
     .destination = Destination::absent,
     .closes = 0,
     .deletes = 0},
    {.what = "buffer of 65 bytes",
     .setup = nothing,
     .from = kSource,
     .to = kTarget,
     .buffer = 65,
     .stage = 2,
     .error = 0,
     .destination = Destination::complete,
     .closes = 2,
     .deletes = 0},
    {.what = "success",
     .setup = nothing,
     .from = kSource,
     .to = kTarget,
     .buffer = 4096,
     .stage = 2,
     .error = 0,
     .destination = Destination::complete,
     .closes = 2,
     .deletes = 0},
    {.what = "source name empty",
     .setup = nothing,
     .from = "",
     .to = kTarget,
     .buffer = 4096,
     .stage = 1,
     .error = 64,
     .destination = Destination::absent,
     .closes = 0,
     .deletes = 0},
    {.what = "source name of 65 bytes",
     .setup = nothing,
     .from = "A:\\" + std::string(62, 'X'),
     .to = kTarget,
     .buffer = 4096,
     .stage = 1,
     .error = 64,
     .destination = Destination::absent,
     .closes = 0,
     .deletes = 0},
    {.what = "source not found",
     .setup = nothing,
     .from = "A:\\NONE.TXT",
     .to = kTarget,
     .buffer = 4096,
     .stage = 1,
     .error = 53,
     .destination = Destination::absent,
     .closes = 0,
     .deletes = 0},
    {.what = "source path not found",
     .setup = nothing,
     .from = "A:\\NONE\\SOURCE.TXT",
     .to = kTarget,
     .buffer = 4096,
     .stage = 1,
     .error = 76,
     .destination = Destination::absent,
     .closes = 0,
     .deletes = 0},
    {.what = "no handle for the source",
     .setup = [](Disks& d) { d.takeHandles(0); },
     .from = kSource,
     .to = kTarget,
     .buffer = 4096,
     .stage = 1,
     .error = 78,
     .destination = Destination::absent,
     .closes = 0,
     .deletes = 0},
    {.what = "no handle for the destination",
     .setup = [](Disks& d) { d.takeHandles(1); },
     .from = kSource,
     .to = kTarget,
     .buffer = 4096,
     .stage = 2,
     .error = 78,
     .destination = Destination::absent,
     .closes = 1,
     .deletes = 0},
    {.what = "source drive not ready",
     .setup = nothing,
     .from = "B:\\SOURCE.TXT",
     .to = kTarget,
     .buffer = 4096,
     .stage = 1,
     .error = 71,
     .destination = Destination::absent,
     .closes = 0,
     .deletes = 0},
    {.what = "device failure opening the source",
     .setup = [](Disks& d) { d.faults.add(d.deviceFault(0x3D, 0x07, Area::directory)); },
     .from = kSource,
     .to = kTarget,
     .buffer = 4096,
     .stage = 1,
     .error = 72,
     .destination = Destination::absent,
     .closes = 0,
     .deletes = 0},
    {.what = "sharing violation opening the source",
     .setup = [](Disks& d) { d.faults.add(d.conflict(0x3D, Kind::sharingViolation)); },
     .from = kSource,
     .to = kTarget,
     .buffer = 4096,
     .stage = 1,
     .error = 86,
     .destination = Destination::absent,
     .closes = 0,
     .deletes = 0},
    {.what = "destination name empty",
     .setup = nothing,
     .from = kSource,
     .to = "",
     .buffer = 4096,
     .stage = 2,
     .error = 64,
     .destination = Destination::absent,
     .closes = 1,
     .deletes = 0},
    {.what = "destination name of 65 bytes",
     .setup = nothing,
     .from = kSource,
     .to = "C:\\" + std::string(62, 'X'),
     .buffer = 4096,
     .stage = 2,
     .error = 64,
     .destination = Destination::absent,
     .closes = 1,
     .deletes = 0},
    {.what = "destination read-only",
     .setup =
         [](Disks& d) {
           d.put(C, "FK3/SOURCE.TXT", "old");
           d.setAttributes(C, {"FK3", "SOURCE.TXT"}, 0x01);
         },
     .from = kSource,
     .to = kTarget,
     .buffer = 4096,
     .stage = 2,
     .error = 87,
     .destination = Destination::untouched,
     .closes = 1,
     .deletes = 0},
    {.what = "destination is a directory",
     .setup = [](Disks& d) { d.makeHostDirectory(C, "FK3/SOURCE.TXT"); },
     .from = kSource,
     .to = kTarget,
     .buffer = 4096,
     .stage = 2,
     .error = 75,
     .destination = Destination::absent,
     .closes = 1,
     .deletes = 0},
    {.what = "destination is the open source itself",
     .setup = nothing,
     .from = kSource,
     .to = kSource,
     .buffer = 4096,
     .stage = 2,
     .error = 75,
     .destination = Destination::absent,
     .closes = 1,
     .deletes = 0},
    {.what = "directory full",
     .setup = [](Disks& d) { d.faults.add(d.refusal(0x3C, 5)); },
     .from = kSource,
     .to = kTarget,
     .buffer = 4096,
     .stage = 2,
     .error = 67,
     .destination = Destination::absent,
     .closes = 1,
     .deletes = 0},
    // The attribute query is made outside the frame's request path: its
    // device failure leaves the refined number standing and is acted on at
    // the next request, the source's close, which is made exactly once.
    {.what = "directory full, then a device failure asking for the name's attributes",
     .setup =
         [](Disks& d) {
           d.faults.add(d.refusal(0x3C, 5));
           d.faults.add(d.deviceFault(0x43, 0x02, Area::directory));
         },
     .from = kSource,
     .to = kTarget,
     .buffer = 4096,
     .stage = 2,
     .error = 67,
     .destination = Destination::absent,
     .closes = 1,
     .deletes = 0},
    {.what = "destination path not found",
     .setup = nothing,
     .from = kSource,
     .to = "C:\\NONE\\SOURCE.TXT",
     .buffer = 4096,
     .stage = 2,
     .error = 76,
     .destination = Destination::absent,
     .closes = 1,
     .deletes = 0},
    {.what = "destination write-protected",
     .setup = nothing,
     .from = kSource,
     .to = "W:\\SOURCE.TXT",
     .buffer = 4096,
     .stage = 2,
     .error = 70,
     .destination = Destination::absent,
     .closes = 1,
     .deletes = 0},
    {.what = "bad sector at the first read",
     .setup = nothing,
     .from = "A:\\BAD.TXT",
     .to = kTarget,
     .buffer = 4096,
     .stage = 2,
     .error = 57,
     .destination = Destination::partial,
     .closes = 2,
     .deletes = 0},
    {.what = "read fault at the second read",
     .setup = [](Disks& d) { d.faults.add(d.deviceFault(0x3F, 0x0B, Area::data, 1)); },
     .from = kSource,
     .to = kTarget,
     .buffer = 4096,
     .stage = 2,
     .error = 57,
     .destination = Destination::partial,
     .closes = 2,
     .deletes = 0},
    {.what = "read refused",
     .setup = [](Disks& d) { d.faults.add(d.refusal(0x3F, 5, 1)); },
     .from = kSource,
     .to = kTarget,
     .buffer = 4096,
     .stage = 2,
     .error = 75,
     .destination = Destination::partial,
     .closes = 2,
     .deletes = 0},
    {.what = "disk full",
     .setup = nothing,
     .from = kSource,
     .to = kTarget,
     .buffer = 4096,
     .stage = 2,
     .error = 61,
     .destination = Destination::absent,
     .closes = 2,
     .deletes = 1,
     .targetFree = 6000},
    {.what = "write refused",
     .setup = [](Disks& d) { d.faults.add(d.refusal(0x40, 5, 1)); },
     .from = kSource,
     .to = kTarget,
     .buffer = 4096,
     .stage = 2,
     .error = 61,
     .destination = Destination::absent,
     .closes = 2,
     .deletes = 1},
    {.what = "disk full, then a device failure closing the destination",
     .setup = [](Disks& d) { d.faults.add(d.deviceFault(0x3E, 0x0A, Area::directory)); },
     .from = kSource,
     .to = kTarget,
     .buffer = 4096,
     .stage = 3,
     .error = 25,
     .destination = Destination::partial,
     .closes = 2,
     .deletes = 0,
     .targetFree = 6000},
    {.what = "disk full, then a device failure deleting the destination",
     .setup = [](Disks& d) { d.faults.add(d.deviceFault(0x41, 0x0C, Area::directory)); },
     .from = kSource,
     .to = kTarget,
     .buffer = 4096,
     .stage = 2,
     .error = 57,
     .destination = Destination::partial,
     .closes = 2,
     .deletes = 1,
     .targetFree = 6000},
    {.what = "device failure writing",
     .setup = [](Disks& d) { d.faults.add(d.deviceFault(0x40, 0x0A, Area::data, 1)); },
     .from = kSource,
     .to = kTarget,
     .buffer = 4096,
     .stage = 2,
     .error = 25,
     .destination = Destination::partial,
     .closes = 2,
     .deletes = 0},
    {.what = "device failure closing the destination",
     .setup = [](Disks& d) { d.faults.add(d.deviceFault(0x3E, 0x0A, Area::directory)); },
     .from = kSource,
     .to = kTarget,
     .buffer = 4096,
     .stage = 2,
     .error = 25,
     .destination = Destination::kept,
     .closes = 2,
     .deletes = 0},
    {.what = "device failure closing the source",
     .setup = [](Disks& d) { d.faults.add(d.deviceFault(0x3E, 0x02, Area::directory, 1)); },
     .from = kSource,
     .to = kTarget,
     .buffer = 4096,
     .stage = 2,
     .error = 71,
     .destination = Destination::complete,
     .closes = 2,
     .deletes = 0},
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
  constexpr std::uint8_t kAttributeSets[] = {0x01, 0x02, 0x04, 0x07};
  for (const std::uint8_t attributes : kAttributeSets) {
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
      {.name = "A:\\PLAIN.TXT", .found = -1, .error = 0},
      {.name = "a:\\plain.txt", .found = -1, .error = 0},
      {.name = "A:\\RO.TXT", .found = -1, .error = 0},
      {.name = "A:\\HIDDEN.TXT", .found = -1, .error = 0},
      {.name = "A:\\SYSTEM.TXT", .found = -1, .error = 0},
      {.name = "A:\\*.TXT", .found = -1, .error = 0},
      {.name = "A:\\SUBDIR", .found = 0, .error = 53},
      {.name = "A:\\NONE.TXT", .found = 0, .error = 53},
      {.name = "A:\\NONE\\X.TXT", .found = 0, .error = 76},
      {.name = "B:\\PLAIN.TXT", .found = 0, .error = 71},
      {.name = "", .found = 0, .error = 64},
      {.name = std::string(65, 'X'), .found = 0, .error = 64},
  };
  for (const Case& c : cases) {
    services.SetError(5);
    EXPECT_EQ(services.FileExists(c.name), c.found) << c.name;
    EXPECT_EQ(services.WhichError(), c.error) << c.name;
  }
}

}  // namespace
}  // namespace dos_test
