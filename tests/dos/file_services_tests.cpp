#include <functional>
#include <string>

#include "dos/dos_services.h"
#include "dos_fixture.h"
#include "pc/requests.h"

namespace dos_test {
namespace {

namespace fn = pc::dos_fn;
namespace device = pc::device;
namespace error = pc::error;
using pc::kernel::Area;
using Kind = pc::kernel::InjectedFault::Kind;

constexpr std::uint8_t A = DosWorld::A;
constexpr std::uint8_t B = 1;
constexpr std::uint8_t C = DosWorld::C;
// Drives count from A = 0, so 22 is the letter W used in the row with the write-protected target.
constexpr std::uint8_t W = 22;

std::string pattern(std::size_t size) {
  std::string data(size, '\0');
  // The low byte of i * 7 alone repeats every 256 bytes; adding i / 251 breaks that, so swapped or
  // repeated blocks are visible. Byte 0 is 0, while byte 4096 is 16, because 28,672 + 16 leaves 16
  // in the low byte.
  for (std::size_t i = 0; i < size; ++i) data[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
  return data;
}

// A: the source disk with a 10,000-byte SOURCE.TXT of a long-past date and a
// BAD.TXT that cannot be read; B: a floppy drive without a disk; C: the
// target disk with the directory FK3; W: a write-protected disk.
struct Disks : DosWorld {
  const std::string source = pattern(10'000);

  // A targetFree of 0 means "no limit wanted", not a full disk: C is then mounted with the default
  // options.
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
    // Has to follow the put, since writing the file gives it a new time. With an old date, a copy
    // that merely kept its creation time cannot match the source.
    ageFile(A, "SOURCE.TXT");
    put(A, "BAD.TXT", source);
    makeHostDirectory(C, "FK3");
  }

  // Opens SOURCE.TXT until DOS runs out of handles, then gives back `spare`.
  void takeHandles(int spare) {
    std::vector<std::uint16_t> handles;
    for (;;) {
      std::uint8_t name[] = "A:\\SOURCE.TXT";
      pc::Registers open = pc::Request(fn::open);
      open.dsDx = name;
      machine.interrupt(pc::interrupt::dos, open);
      if (open.carry) break;
      handles.push_back(open.ax);
    }
    for (int i = 0; i < spare; ++i) {
      pc::Registers close = pc::Request(fn::close);
      close.bx = handles.back();
      handles.pop_back();
      machine.interrupt(pc::interrupt::dos, close);
    }
  }
};

// partial: a strict beginning of the source; kept: left as far as it got,
// which may be all of it.
enum class Destination { absent, untouched, partial, kept, complete };

const std::string kSource = "A:\\SOURCE.TXT";
const std::string kTarget = "C:\\FK3\\SOURCE.TXT";

using namespace dos::copy_stage;
using enum Destination;

// How a copy is made: of SOURCE.TXT into FK3 through a 4,096-byte buffer
// unless the row says otherwise; `faults` strike as the kernel's injected
// failures, and `setup` changes the disks first.
struct Copy {
  std::string from = kSource;
  std::string to = kTarget;
  std::size_t buffer = 4096;
  std::uint64_t targetFree = 0;  // 0: as much as the host has
  std::vector<pc::kernel::InjectedFault> faults = {};
  std::function<void(Disks&)> setup = [](Disks&) {};
};

// What the copy left (the stage, the ErrorNumber and the destination) and
// the closes and deletes it asked DOS for.
struct Outcome {
  std::int16_t stage;
  std::int16_t error;
  Destination destination;
  int closes;
  int deletes = 0;
};

struct CopyRow {
  const char* what;
  Outcome outcome;
  Copy copy;
};

// A device failure or a refusal at the request of `function` that comes
// after `skip` others; a device failure is in the directory unless it says.
pc::kernel::InjectedFault fails(std::uint8_t function, std::uint8_t code,
                                Area area = Area::directory, unsigned skip = 0) {
  return DosWorld::deviceFault(function, code, area, skip);
}
pc::kernel::InjectedFault refuses(std::uint8_t function, std::uint16_t code, unsigned skip = 0) {
  return DosWorld::refusal(function, code, skip);
}

const std::string k65Bytes(62, 'X');  // after a drive and a backslash

const CopyRow kRows[] = {
    {"buffer of 64 bytes", {nothingOpened, 83, absent, 0}, {.buffer = 64}},
    {"buffer of 65 bytes", {sourceOpened, 0, complete, 2}, {.buffer = 65}},
    {"success", {sourceOpened, 0, complete, 2}, {}},
    {"source name empty", {atSource, 64, absent, 0}, {.from = ""}},
    {"source name of 65 bytes", {atSource, 64, absent, 0}, {.from = "A:\\" + k65Bytes}},
    {"source not found", {atSource, 53, absent, 0}, {.from = "A:\\NONE.TXT"}},
    {"source path not found", {atSource, 76, absent, 0}, {.from = "A:\\NONE\\SOURCE.TXT"}},
    {"no handle for the source",
     {atSource, 78, absent, 0},
     {.setup = [](Disks& d) { d.takeHandles(0); }}},
    {"no handle for the destination",
     {sourceOpened, 78, absent, 1},
     {.setup = [](Disks& d) { d.takeHandles(1); }}},
    {"source drive not ready", {atSource, 71, absent, 0}, {.from = "B:\\SOURCE.TXT"}},
    {"device failure opening the source",
     {atSource, 72, absent, 0},
     {.faults = {fails(fn::open, device::unknownMedia)}}},
    {"sharing violation opening the source",
     {atSource, 86, absent, 0},
     {.faults = {DosWorld::conflict(fn::open, Kind::sharingViolation)}}},
    {"destination name empty", {sourceOpened, 64, absent, 1}, {.to = ""}},
    {"destination name of 65 bytes", {sourceOpened, 64, absent, 1}, {.to = "C:\\" + k65Bytes}},
    {"destination read-only",
     {sourceOpened, 87, untouched, 1},
     {.setup =
          [](Disks& d) {
            d.put(C, "FK3/SOURCE.TXT", "old");
            d.setAttributes(C, {"FK3", "SOURCE.TXT"}, pc::attr::readOnly);
          }}},
    {"destination is a directory",
     {sourceOpened, 75, absent, 1},
     {.setup = [](Disks& d) { d.makeHostDirectory(C, "FK3/SOURCE.TXT"); }}},
    {"destination is the open source itself", {sourceOpened, 75, absent, 1}, {.to = kSource}},
    {"directory full",
     {sourceOpened, 67, absent, 1},
     {.faults = {refuses(fn::create, error::accessDenied)}}},
    // The attribute query is made outside the frame's request path: its
    // device failure leaves the refined number standing and is acted on at
    // the next request, the source's close, which is made exactly once.
    {"directory full, then a device failure asking for the name's attributes",
     {sourceOpened, 67, absent, 1},
     {.faults = {refuses(fn::create, error::accessDenied),
                 fails(fn::attributes, device::notReady)}}},
    {"destination path not found", {sourceOpened, 76, absent, 1}, {.to = "C:\\NONE\\SOURCE.TXT"}},
    {"destination write-protected", {sourceOpened, 70, absent, 1}, {.to = "W:\\SOURCE.TXT"}},
    {"bad sector at the first read", {sourceOpened, 57, partial, 2}, {.from = "A:\\BAD.TXT"}},
    {"read fault at the second read",
     {sourceOpened, 57, partial, 2},
     {.faults = {fails(fn::read, device::readFault, Area::data, 1)}}},
    {"read refused",
     {sourceOpened, 75, partial, 2},
     {.faults = {refuses(fn::read, error::accessDenied, 1)}}},
    {"disk full", {sourceOpened, 61, absent, 2, 1}, {.targetFree = 6000}},
    {"write refused",
     {sourceOpened, 61, absent, 2, 1},
     {.faults = {refuses(fn::write, error::accessDenied, 1)}}},
    {"disk full, then a device failure closing the destination",
     {shortWriteKept, 25, partial, 2},
     {.targetFree = 6000, .faults = {fails(fn::close, device::writeFault)}}},
    {"disk full, then a device failure deleting the destination",
     {sourceOpened, 57, partial, 2, 1},
     {.targetFree = 6000, .faults = {fails(fn::remove, device::generalFailure)}}},
    {"device failure writing",
     {sourceOpened, 25, partial, 2},
     {.faults = {fails(fn::write, device::writeFault, Area::data, 1)}}},
    {"device failure closing the destination",
     {sourceOpened, 25, kept, 2},
     {.faults = {fails(fn::close, device::writeFault)}}},
    {"device failure closing the source",
     {sourceOpened, 71, complete, 2},
     {.faults = {fails(fn::close, device::notReady, Area::directory, 1)}}},
};

TEST(CopyFile, EveryWayOutGivesItsStageErrorAndDestination) {
  for (const CopyRow& row : kRows) {
    SCOPED_TRACE(row.what);
    const Copy& copy = row.copy;
    const Outcome& expected = row.outcome;
    Disks disks(copy.targetFree);
    for (const pc::kernel::InjectedFault& fault : copy.faults) disks.faults.add(fault);
    copy.setup(disks);
    const std::string before = std::filesystem::is_regular_file(disks.host(C) / "FK3/SOURCE.TXT")
                                   ? disks.contents(C, "FK3/SOURCE.TXT")
                                   : std::string();
    const std::size_t openBefore = disks.kernel.openFiles().size();
    const pc::Vector critical = disks.machine.vector(pc::interrupt::criticalError);
    disks.log.entries.clear();

    std::string buffer(copy.buffer, ' ');
    std::int16_t stage = -1;
    disks.services.SetError(5);
    disks.services.CopyFile(copy.from, copy.to, buffer, stage);

    EXPECT_EQ(stage, expected.stage);
    EXPECT_EQ(disks.services.WhichError(), expected.error);
    EXPECT_EQ(buffer.size(), copy.buffer);
    EXPECT_EQ(disks.kernel.openFiles().size(), openBefore) << "every handle is closed";
    EXPECT_EQ(disks.machine.vector(pc::interrupt::criticalError), critical);
    EXPECT_EQ(disks.log.count(fn::close), expected.closes);
    EXPECT_EQ(disks.log.count(fn::remove), expected.deletes);

    const bool present = std::filesystem::is_regular_file(disks.host(C) / "FK3/SOURCE.TXT");
    const std::string written = present ? disks.contents(C, "FK3/SOURCE.TXT") : std::string();
    switch (expected.destination) {
      case absent:
        EXPECT_FALSE(present);
        break;
      case untouched:
        EXPECT_EQ(written, before);
        break;
      case partial:
        EXPECT_TRUE(present);
        EXPECT_LT(written.size(), disks.source.size());
        EXPECT_EQ(written, disks.source.substr(0, written.size()));
        break;
      case kept:
        EXPECT_TRUE(present);
        EXPECT_EQ(written, disks.source.substr(0, written.size()));
        break;
      case complete:
        EXPECT_EQ(written, disks.source);
        EXPECT_EQ(disks.entry(C, {"FK3", "SOURCE.TXT"}).stamp,
                  disks.entry(A, {"SOURCE.TXT"}).stamp);
        break;
    }
    EXPECT_EQ(disks.contents(A, "SOURCE.TXT"), disks.source) << "the source is never touched";
  }
}

// Two ordinary drives without faults, for tests that care about what is copied rather than how it
// fails.
struct CopyFileTest : DosFixture {
  CopyFileTest() {
    mount(A);
    mount(C);
    kernel.setCurrentDrive(C);
  }

  // Copies a file to the same name in the root of C and returns the stage, 2 for success; the
  // error number is left in the services for the caller to check.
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
  EXPECT_EQ(copy("EMPTY.TXT"), sourceOpened);
  EXPECT_EQ(services.WhichError(), 0);
  EXPECT_TRUE(exists(C, "EMPTY.TXT"));
  EXPECT_EQ(contents(C, "EMPTY.TXT"), "");
  EXPECT_EQ(entry(C, {"EMPTY.TXT"}).stamp, entry(A, {"EMPTY.TXT"}).stamp);
}

TEST_F(CopyFileTest, OneFullBlockTakesOneReadOneWriteAndAnEmptyRead) {
  put(A, "BLOCK.BIN", pattern(4096));
  log.entries.clear();
  EXPECT_EQ(copy("BLOCK.BIN"), sourceOpened);
  EXPECT_EQ(services.WhichError(), 0);
  std::vector<std::uint16_t> reads;
  for (const RequestLog::Entry& e : log.entries) {
    if (e.function == fn::read) reads.push_back(e.out.ax);
    if (e.function == fn::read || e.function == fn::write) {
      EXPECT_EQ(e.in.cx, 4096) << int{e.function};
    }
  }
  EXPECT_EQ(reads, (std::vector<std::uint16_t>{4096, 0}));
  EXPECT_EQ(log.count(fn::write), 1);
  EXPECT_EQ(contents(C, "BLOCK.BIN"), pattern(4096));
}

TEST_F(CopyFileTest, AnExistingDestinationIsReplacedEntirely) {
  put(C, "SHORT.TXT", pattern(9000));
  put(A, "SHORT.TXT", "new");
  EXPECT_EQ(copy("SHORT.TXT"), sourceOpened);
  EXPECT_EQ(services.WhichError(), 0);
  EXPECT_EQ(contents(C, "SHORT.TXT"), "new");
}

TEST_F(CopyFileTest, TheDestinationNeverTakesTheSourcesAttributes) {
  namespace attr = pc::attr;
  const std::uint8_t kept = attr::readOnly | attr::hidden | attr::system;
  for (const std::uint8_t attributes : {attr::readOnly, attr::hidden, attr::system, kept}) {
    put(A, "MARKED.TXT", "data");
    setAttributes(A, {"MARKED.TXT"}, attributes);
    EXPECT_EQ(copy("MARKED.TXT"), sourceOpened);
    EXPECT_EQ(services.WhichError(), 0) << int{attributes};
    EXPECT_EQ(entry(C, {"MARKED.TXT"}).attributes & (kept | attr::directory), 0) << int{attributes};
    EXPECT_EQ(contents(C, "MARKED.TXT"), "data");
    setAttributes(A, {"MARKED.TXT"}, attr::archive);
  }
}

// A request moves at most 65,535 bytes; a buffer of 64 KiB or more must not
// have its length cut to 16 bits (65,536 would become an empty block that
// reads as the end of the file).
TEST_F(CopyFileTest, ABufferOf64KiBOrMoreStillCopiesEverything) {
  put(A, "LARGE.BIN", pattern(200'000));
  for (const std::size_t size : {65'535u, 65'536u, 70'000u}) {
    EXPECT_EQ(copy("LARGE.BIN", size), sourceOpened) << size;
    EXPECT_EQ(services.WhichError(), 0) << size;
    EXPECT_EQ(contents(C, "LARGE.BIN"), pattern(200'000)) << size;
  }
}

TEST_F(CopyFileTest, FileExistsFindsFilesOfEveryKindButNoDirectory) {
  mount(B, floppy(), false);
  put(A, "PLAIN.TXT", "x");
  for (const char* name : {"RO.TXT", "HIDDEN.TXT", "SYSTEM.TXT"}) put(A, name, "x");
  namespace attr = pc::attr;
  setAttributes(A, {"RO.TXT"}, attr::readOnly);
  setAttributes(A, {"HIDDEN.TXT"}, attr::hidden | attr::archive);
  setAttributes(A, {"SYSTEM.TXT"}, attr::system | attr::archive);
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
