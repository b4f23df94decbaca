// Device failures through INT 24h and the answers to them, fault injection,
// the extended error, and the end of the program.

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <optional>

#include "kernel_fixture.h"
#include "pc/kernel/empty_drive.h"
#include "pc/kernel/host/file_block.h"
#include "pc/program_exit.h"

namespace kernel_test {
namespace {

using pc::kernel::InjectedFault;

// Puts a recording handler on INT 24h so that a test can provoke a device failure, choose the
// answer and then check what the handler was told. Each failure adds one entry to seen, which
// makes its size the number of times the handler was asked. The answers are those of DOS: 0
// ignore, 1 retry, 2 abort, 3 fail.
class CriticalTest : public KernelTest {
 protected:
  struct Seen {
    std::uint8_t ah = 0, al = 0, di = 0;
    std::uint16_t extended = 0;
  };

  // Installs a handler that records what DOS handed it and answers `answer`
  // (then `later` from the second call on).
  void answer(std::uint8_t first, std::uint8_t later = 3) {
    // Each installation starts a new count, so the first answer goes to the next failure. onCall
    // is not reset here and stays in place for later calls.
    seen.clear();
    pc::Registers set;
    set.ax = 0x2524;
    set.vector = pc::makeVector([this, first, later](pc::Registers& r) {
      pc::Registers ext;
      // The extended error is asked for while the handler runs, because a fail answer replaces it:
      // 21 in here becomes 83 once the failed call has returned.
      ext.ax = 0x5900;
      machine.interrupt(0x21, ext);
      seen.push_back({r.ah(), r.al(), static_cast<std::uint8_t>(r.di), ext.ax});
      // This runs after the failure is recorded and before the answer is given, so a test can
      // repair the cause in time for a retry.
      if (onCall) onCall();
      // The entry for this call is already in seen, so a size of 1 means the first call. With 1
      // and then 3, a failure that persists is retried once and then failed, and the loop ends.
      r.setAl(seen.size() == 1 ? first : later);
    });
    call(set);
  }

  std::vector<Seen> seen;
  std::function<void()> onCall;
};

// The writes were answered, and only the close learns that the host will
// not keep them. A program sees nothing of a refused close, so it must be
// the disk failing, whatever the host's reason.
class LateRefusalTest : public CriticalTest {
 protected:
  // Writes a block that the file keeps gathered, lets `refuse` turn the
  // host against the file, and closes it.
  void expectWriteFaultAtTheClose(const std::function<void(const fs::path&)>& refuse) {
    const std::uint16_t out = create("C:\\LATE.BIN");
    const pc::Registers wrote = write(out, std::string(4096, 'x'));
    ASSERT_FALSE(wrote.carry);
    ASSERT_EQ(wrote.ax, 4096);
    answer(3);
    refuse(c() / "LATE.BIN");
    EXPECT_NE(failure(close(out)), 0);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].di, pc::device::writeFault);
    EXPECT_EQ(seen[0].ah & 1, 1);  // a write
    EXPECT_TRUE(kernel.openFiles().empty());
  }
};

TEST_F(LateRefusalTest, AFileSizeLimitLoweredMeanwhile) {
  // The limit lives outside the lambda because it must still hold when the helper closes the file.
  // The 4096 bytes already accepted do not fit in 1024.
  std::optional<FileSizeLimit> limit;
  expectWriteFaultAtTheClose([&](const fs::path&) { limit.emplace(1024); });
}

// Another process removes the file while it is written: every write lands,
// in a file that is gone once it is closed.
TEST_F(LateRefusalTest, AFileRemovedMeanwhile) {
  expectWriteFaultAtTheClose([](const fs::path& host) { fs::remove(host); });
}

TEST_F(LateRefusalTest, ADirectoryRemovedMeanwhile) {
  fs::create_directory(c() / "DIR");
  const std::uint16_t out = create("C:\\DIR\\LAST.BIN");
  ASSERT_FALSE(write(out, std::string(100, 'x')).carry);
  answer(3);
  fs::remove_all(c() / "DIR");
  EXPECT_NE(failure(close(out)), 0);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].di, pc::device::writeFault);
}

// Sets or clears the immutable flag of a host file; gives the system's reason
// when it cannot (an ordinary user, or a file system without the flag).
std::string setImmutable(const fs::path& host, bool immutable) {
  const int fd = ::open(host.c_str(), O_RDONLY | O_CLOEXEC);
  int flags = 0;
  std::string failure;
  if (fd < 0 || ::ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0) {
    failure = std::strerror(errno);
  } else {
    flags = immutable ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    if (::ioctl(fd, FS_IOC_SETFLAGS, &flags) != 0) failure = std::strerror(errno);
  }
  if (fd >= 0) ::close(fd);
  return failure;
}

// The host answers EPERM, which on its own would be a plain refusal.
TEST_F(LateRefusalTest, AFileMadeImmutableMeanwhile) {
  // Asked first on a file of its own, so that a host that cannot do it skips
  // the test before the close is expected to fail.
  const fs::path probe = c() / "PROBE.BIN";
  std::ofstream(probe).put('x');
  if (const std::string unavailable = setImmutable(probe, true); !unavailable.empty()) {
    GTEST_SKIP() << "cannot make a file immutable here: " << unavailable;
  }
  setImmutable(probe, false);
  fs::remove(probe);
  expectWriteFaultAtTheClose([](const fs::path& host) { EXPECT_EQ(setImmutable(host, true), ""); });
  EXPECT_EQ(setImmutable(c() / "LATE.BIN", false), "");
}

// A file read from a floppy whose directory is taken out (removed, or
// renamed away, perhaps with another put in its place) reads no further
// from the open file: the next read that goes to the disk finds no disk,
// so a copy cannot end as if it had read the whole file.
TEST_F(CriticalTest, AFloppyTakenOutWhileAFileIsReadFailsTheNextReadAsNotReady) {
  TempDir disk;
  const fs::path a = disk.path() / "A";
  // Longer than what one read of the host brings in, so that the copy must
  // go back to the disk after the first request.
  const std::string content(pc::kernel::FileBlock::kReadAheadBytes * 5 / 2, 'r');
  struct Case {
    const char* how;
    std::function<void()> takeOut;
  };
  const Case cases[] = {
      {"removed", [&] { fs::remove_all(a); }},
      {"renamed", [&] { fs::rename(a, disk.path() / "B"); }},
      {"replaced",
       [&] {
         fs::rename(a, disk.path() / "B");
         fs::create_directory(a);
         writeHost(a / "README.DOC", content);
       }},
      {"left in", [] {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    fs::remove_all(a);
    fs::remove_all(disk.path() / "B");
    fs::create_directory(a);
    writeHost(a / "README.DOC", content);
    auto options = at(a);
    options.floppy = true;
    mount(0, options);
    const std::uint16_t h = open("A:\\README.DOC");
    std::vector<std::uint8_t> buffer(4096);
    ASSERT_FALSE(handleCall(0x3F00, h, 4096, buffer).carry);
    c.takeOut();
    answer(3);
    std::size_t read = 4096;
    pc::Registers r;
    do {
      r = handleCall(0x3F00, h, 4096, buffer);
      if (!r.carry) read += r.ax;
    } while (!r.carry && r.ax > 0);
    close(h);
    if (std::string(c.how) == "left in") {
      EXPECT_EQ(read, content.size());
      EXPECT_TRUE(seen.empty());
      continue;
    }
    EXPECT_TRUE(r.carry);
    EXPECT_LT(read, content.size()) << "the copy read on from the open file";
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].di, 0x02) << "not ready";
    EXPECT_EQ((seen[0].ah >> 1) & 3, 3) << "in the file's data";
  }
}

TEST_F(CriticalTest, AFloppyWithoutItsDirectoryIsNotReady) {
  TempDir disk;
  const fs::path missing = disk.path() / "A";
  auto options = at(missing);
  options.floppy = true;
  mount(0, options);
  struct Case {
    std::uint16_t ax;
    std::string name;
    std::uint16_t cx;
    std::uint8_t area;  // AH bits 2-1
  };
  const Case cases[] = {
      {.ax = 0x4E00, .name = "A:\\*.*", .cx = 0x27, .area = 2},
      {.ax = 0x3D00, .name = "A:\\F.TXT", .cx = 0, .area = 2},
      {.ax = 0x3C00, .name = "A:\\F.TXT", .cx = 0, .area = 2},
      {.ax = 0x3900, .name = "A:\\DIR", .cx = 0, .area = 2},
      {.ax = 0x3B00, .name = "A:\\DIR", .cx = 0, .area = 2},
      {.ax = 0x4300, .name = "A:\\F.TXT", .cx = 0, .area = 2},
  };
  // Inside this loop c is the case and hides the fixture's c().
  for (const Case& c : cases) {
    // The program's own handler answers ignore; outside file data DOS
    // makes that a fail.
    answer(0);
    const pc::Registers r = call(c.ax, c.name, c.cx);
    ASSERT_EQ(seen.size(), 1u) << std::hex << c.ax;
    EXPECT_EQ(seen[0].di, 0x02) << std::hex << c.ax;
    EXPECT_EQ(seen[0].al, 0) << std::hex << c.ax;  // drive A
    EXPECT_EQ((seen[0].ah >> 1) & 3, c.area) << std::hex << c.ax;
    // In AH, bit 3 allows fail, bit 4 retry and bit 5 ignore. The mask 38h picks out all three,
    // and 18h leaves ignore out.
    EXPECT_EQ(seen[0].ah & 0x38, 0x18) << "retry and fail, no ignore";
    EXPECT_EQ(seen[0].extended, 21) << std::hex << c.ax;
    EXPECT_TRUE(r.carry) << std::hex << c.ax;
    EXPECT_EQ(extendedCode(), 83) << std::hex << c.ax;
  }
  answer(0);
  pc::Registers space;
  space.ax = 0x3600;
  // Function 36h counts drives from 1 for A, with 0 for the current one, while the 0Eh call
  // further down counts from 0 for A.
  space.dx = 1;
  EXPECT_EQ(call(space).ax, 0xFFFF);
  EXPECT_EQ(seen.size(), 1u);
  // Selecting the drive touches no disk.
  space.ax = 0x0E00;
  space.dx = 0;
  call(space);
  EXPECT_EQ(kernel.currentDrive(), 0);

  // Retry after the disk went in finds the file.
  answer(1);
  // The directory appears while the handler runs, so the retry already finds it. A second failure
  // would be answered with the default 3 and fail the open.
  onCall = [&] {
    fs::create_directory(missing);
    writeHost(missing / "F.TXT", "f");
  };
  EXPECT_EQ(failure(call(0x3D00, "A:\\F.TXT")), 0);
  EXPECT_EQ(seen.size(), 1u);
}

TEST_F(CriticalTest, AnEmptyFloppyDriveIsNeverReady) {
  kernel.mount(1, std::make_unique<pc::kernel::EmptyDrive>());
  answer(3);
  EXPECT_TRUE(call(0x4E00, "B:\\*.*", 0x27).carry);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].di, 0x02);
  EXPECT_EQ(seen[0].al, 1);
}

TEST_F(CriticalTest, AWriteProtectedDiskRefusesEveryChange) {
  writeHost(c() / "FILE.TXT", "keep");
  auto options = at(c());
  options.readOnly = true;
  // Drive A shows the same host directory as C, so the checks on c() at the end see anything that
  // got past the protection.
  mount(0, options);
  struct Case {
    std::uint16_t ax;
    std::string name;
  };
  const Case cases[] = {
      {.ax = 0x3C00, .name = "A:\\NEW.TXT"},  {.ax = 0x3C00, .name = "A:\\FILE.TXT"},
      {.ax = 0x3900, .name = "A:\\DIR"},      {.ax = 0x4100, .name = "A:\\FILE.TXT"},
      {.ax = 0x4301, .name = "A:\\FILE.TXT"},
  };
  for (const Case& c : cases) {
    answer(3);
    EXPECT_TRUE(call(c.ax, c.name).carry) << c.name;
    ASSERT_EQ(seen.size(), 1u) << c.name;
    EXPECT_EQ(seen[0].di, 0x00) << c.name;
    EXPECT_EQ(seen[0].ah & 0x01, 0x01) << "a write";
    EXPECT_EQ(seen[0].extended, 19);
  }
  // Reading works; the first write meets the protection.
  answer(0);
  // Opening for reading and writing does not ask the handler; the single entry in seen comes from
  // the write.
  const std::uint16_t h = open("A:\\FILE.TXT", 2);
  EXPECT_EQ(write(h, "xy").ax, 2);  // ignored: the data is lost
  ASSERT_EQ(seen.size(), 1u);
  // 39h is the three allowed answers plus bit 0 for a write, and 06h sets bits 2-1 to 3, the data
  // area, which gives 3Fh.
  EXPECT_EQ(seen[0].ah, 0x39 | 0x06);  // ignore, retry, fail; data area; write
  close(h);
  EXPECT_EQ(readHost(c() / "FILE.TXT"), "keep");
  EXPECT_FALSE(fs::exists(c() / "NEW.TXT"));
  EXPECT_FALSE(fs::exists(c() / "DIR"));
}

TEST_F(CriticalTest, ABadFileFailsAsABadSectorWithEachAnswer) {
  writeHost(c() / "BAD.DAT", std::string(100, 'b'));
  auto options = at(c());
  options.badFiles = {{"bad.dat", 0}};
  mount(0, options);
  std::vector<std::uint8_t> buffer(64);
  struct Case {
    std::uint8_t answer;
    bool carry;
    std::uint16_t ax, extended;
  };
  const Case cases[] = {
      {.answer = 0, .carry = false, .ax = 64, .extended = 23},  // ignore: counted as read
      {.answer = 3, .carry = true, .ax = 5, .extended = 83},    // fail
      {.answer = 1, .carry = true, .ax = 5, .extended = 83},    // retry, then fail the second time
      {.answer = 7, .carry = false, .ax = 0, .extended = 0},    // not an answer: abort
  };
  for (const Case& c : cases) {
    const std::uint16_t h = open("A:\\BAD.DAT");
    // The second answer is a fail, so the retry case ends after two calls of the handler.
    answer(c.answer, 3);
    if (c.answer == 7) {
      try {
        handleCall(0x3F00, h, 64, buffer);
        ADD_FAILURE() << "an abort ends the program";
      } catch (const pc::ProgramExit& exit) {
        EXPECT_EQ(exit.returnCode, 0);
      }
      // The abort has closed the file with the program, so this case skips the close below and the
      // next one opens the file anew.
      EXPECT_TRUE(kernel.openFiles().empty());
      continue;
    }
    const pc::Registers r = handleCall(0x3F00, h, 64, buffer);
    EXPECT_EQ(r.carry, c.carry) << int(c.answer);
    EXPECT_EQ(r.ax, c.ax) << int(c.answer);
    EXPECT_EQ(extendedCode(), c.extended) << int(c.answer);
    EXPECT_EQ(seen.size(), c.answer == 1 ? 2u : 1u);
    EXPECT_EQ(seen[0].di, 0x04);
    EXPECT_EQ(seen[0].ah, 0x38 | 0x06);  // all three answers; data area; read
    close(h);
  }
}

TEST_F(CriticalTest, DosTwoOffersNoFail) {
  kernel.setVersion(2, 11);
  kernel.mount(1, std::make_unique<pc::kernel::EmptyDrive>());
  answer(0);
  EXPECT_TRUE(call(0x4E00, "B:\\*.*", 0x27).carry);
  ASSERT_EQ(seen.size(), 1u);
  // None of the three answer bits is offered under version 2.11. Ignore still comes back as a
  // failed call, while a fail answer ends the program.
  EXPECT_EQ(seen[0].ah & 0x38, 0);
  answer(3);
  EXPECT_THROW(call(0x4E00, "B:\\*.*", 0x27), pc::ProgramExit);
}

TEST_F(CriticalTest, InjectedFaultsStrikeTheChosenRequest) {
  writeHost(c() / "SRC.TXT", "source");
  // A skip of 1 lets one matching request through, so the first open succeeds and the second meets
  // the fault.
  faults.add({.function = 0x3D, .skip = 1, .kind = InjectedFault::Kind::sharingViolation});
  answer(0);
  EXPECT_EQ(failure(call(0x3D00, "C:\\SRC.TXT")), 0);  // the first open passes
  EXPECT_TRUE(seen.empty());
  EXPECT_TRUE(call(0x3D00, "C:\\SRC.TXT").carry);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].di, 0x0C);
  EXPECT_EQ(seen[0].extended, 32);
  EXPECT_EQ(seen[0].ah & 0x20, 0) << "no ignore for a conflict";

  faults.add({.function = 0x3F, .kind = InjectedFault::Kind::lockViolation});
  answer(3);
  std::vector<std::uint8_t> buffer(8);
  // Handle 5 is the one from the open that passed, the first after the five standard handles.
  EXPECT_TRUE(handleCall(0x3F00, 5, 8, buffer).carry);
  EXPECT_EQ(seen.at(0).extended, 33);

  faults.add({.function = 0x40,
              .kind = InjectedFault::Kind::device,
              .deviceCode = 0x0A,
              .area = pc::kernel::Area::data,
              .transfer = pc::kernel::Transfer::write});
  const std::uint16_t out = create("C:\\OUT.TXT");
  answer(3);
  EXPECT_TRUE(write(out, "x").carry);
  EXPECT_EQ(seen.at(0).di, 0x0A);
  // For device failures the extended code is 19 plus the code in DI: 0Ah gives 29, just as 0, 2
  // and 4 give 19, 21 and 23 in the tests above.
  EXPECT_EQ(seen.at(0).extended, 29);

  faults.add({.function = 0x3C, .kind = InjectedFault::Kind::refusal, .dosCode = 32});
  // AX carries the general code 5, and the precise reason, 32, is found only through the extended
  // error.
  EXPECT_EQ(failure(call(0x3C00, "C:\\OTHER.TXT")), 5);
  EXPECT_EQ(extendedCode(), 32);
}

TEST_F(CriticalTest, ACriticalErrorInsideTheHandlerFailsAtOnce) {
  kernel.mount(1, std::make_unique<pc::kernel::EmptyDrive>());
  pc::Registers inner;
  answer(3);
  // The handler causes the same failure again. If that reached the handler too, it would call
  // itself without end; instead the inner call fails at once and seen keeps one entry.
  onCall = [&] { inner = call(0x4E00, "B:\\*.*", 0x27); };
  EXPECT_TRUE(call(0x4E00, "B:\\*.*", 0x27).carry);
  EXPECT_EQ(seen.size(), 1u);
  EXPECT_TRUE(inner.carry);
}

TEST_F(CriticalTest, ExtendedErrorsCarryClassActionAndLocus) {
  struct Case {
    std::uint16_t ax;
    std::string name;
    std::uint16_t code;
    std::uint8_t errorClass, action, locus;
  };
  const Case cases[] = {
      {.ax = 0x3D00, .name = "C:\\NONE.TXT", .code = 2, .errorClass = 8, .action = 3, .locus = 2},
      {.ax = 0x3D00,
       .name = "C:\\NONE\\X.TXT",
       .code = 3,
       .errorClass = 8,
       .action = 3,
       .locus = 2},
      {.ax = 0x3D07, .name = "C:\\X.TXT", .code = 12, .errorClass = 7, .action = 4, .locus = 1},
      {.ax = 0x7700, .name = "", .code = 1, .errorClass = 7, .action = 4, .locus = 1},
  };
  for (const Case& c : cases) {
    call(c.ax, c.name);
    pc::Registers r;
    r.ax = 0x5900;
    // Function 59h returns the code in AX, the class in BH, the action in BL and the locus in CH.
    // Mode 7 in 3D07h gives 12 although the file does not exist either, so the mode is judged
    // before the name.
    r = call(r);
    EXPECT_EQ(r.ax, c.code) << c.name;
    EXPECT_EQ(r.bh(), c.errorClass) << c.name;
    EXPECT_EQ(r.bl(), c.action) << c.name;
    EXPECT_EQ(r.ch(), c.locus) << c.name;
  }
}

TEST_F(KernelTest, TerminateClosesEverythingAndCarriesTheCode) {
  const std::uint16_t h = create("C:\\DONE.TXT");
  write(h, "kept");
  pc::Registers r;
  // AL holds the return code, 2 here. The call does not come back but throws, and the file left
  // open must still reach the host complete.
  r.ax = 0x4C02;
  try {
    call(r);
    ADD_FAILURE() << "4Ch returned";
  } catch (const pc::ProgramExit& exit) {
    EXPECT_EQ(exit.returnCode, 2);
  }
  EXPECT_TRUE(kernel.openFiles().empty());
  EXPECT_EQ(readHost(c() / "DONE.TXT"), "kept");
}

TEST_F(KernelTest, AbandoningRemovesOnlyFilesThisRunWasWriting) {
  writeHost(c() / "SRC.TXT", "source");
  writeHost(c() / "OLD.TXT", "old");
  open("C:\\SRC.TXT");
  const std::uint16_t half = create("C:\\HALF.TXT");
  write(half, "partial");
  const std::uint16_t updated = open("C:\\OLD.TXT", 2);
  write(updated, "n");
  ASSERT_EQ(kernel.openFiles().size(), 3u);
  // The list follows the order of opening, so index 1 is HALF.TXT, the one file made by create.
  EXPECT_TRUE(kernel.openFiles()[1].createdByRun);
  kernel.abandonOpenFiles();
  EXPECT_TRUE(kernel.openFiles().empty());
  EXPECT_FALSE(fs::exists(c() / "HALF.TXT"));
  EXPECT_EQ(readHost(c() / "SRC.TXT"), "source");
  // A file that existed before is closed and not removed, and it keeps the change: n written over
  // the first byte of old gives nld.
  EXPECT_EQ(readHost(c() / "OLD.TXT"), "nld");
}

}  // namespace
}  // namespace kernel_test
