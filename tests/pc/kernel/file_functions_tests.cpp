// Create, open, read, write, close, file times and the handle table.

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>

#include "kernel_fixture.h"
#include "pc/kernel/dos_time.h"

namespace kernel_test {
namespace {

TEST_F(KernelTest, CreateAndOpenRefuseWhatDosRefuses) {
  // RO.TXT loses its write permission on the host, which DOS sees as the read-only attribute:
  // opening it to read works, while opening it to write or creating over it gives code 5.
  writeHost(c() / "RO.TXT", "ro");
  ::chmod((c() / "RO.TXT").c_str(), 0444);
  writeHost(c() / "PLAIN.TXT", "plain");
  fs::create_directory(c() / "DIR");
  // Sparse: a file DOS can just hold, and one byte more, which it cannot.
  writeHost(c() / "LARGEST.DAT", "");
  fs::resize_file(c() / "LARGEST.DAT", 0xFFFFFFFFull);
  writeHost(c() / "HUGE.DAT", "");
  fs::resize_file(c() / "HUGE.DAT", 0x100000000ull);
  struct Case {
    std::uint16_t ax;
    std::string name;
    std::uint16_t cx, code;
  };
  // AL of an open holds the access mode in its low bits and the sharing mode in bits 4 to 6. 3D03h
  // asks for access 3 and 3D50h for sharing 5, neither of which exists, so both are code 12. A
  // missing directory gives 3, and a missing file or a wildcard gives 2. For a create, CX holds
  // the attributes, and 10h, 08h and 80h are refused before NEW.TXT is made.
  const Case cases[] = {
      {.ax = 0x3D00, .name = "C:\\MISSING.TXT", .cx = 0, .code = 2},
      {.ax = 0x3D00, .name = "C:\\NONE\\A.TXT", .cx = 0, .code = 3},
      {.ax = 0x3D00, .name = "C:\\*.TXT", .cx = 0, .code = 2},
      {.ax = 0x3D00, .name = "C:\\DIR", .cx = 0, .code = 5},
      {.ax = 0x3D01, .name = "C:\\RO.TXT", .cx = 0, .code = 5},
      {.ax = 0x3D02, .name = "C:\\RO.TXT", .cx = 0, .code = 5},
      {.ax = 0x3D00, .name = "C:\\RO.TXT", .cx = 0, .code = 0},
      {.ax = 0x3D03, .name = "C:\\PLAIN.TXT", .cx = 0, .code = 12},
      {.ax = 0x3D50, .name = "C:\\PLAIN.TXT", .cx = 0, .code = 12},
      {.ax = 0x3D00, .name = "Q:\\PLAIN.TXT", .cx = 0, .code = 3},
      {.ax = 0x3D00, .name = "C:\\", .cx = 0, .code = 5},
      {.ax = 0x3D00, .name = "C:\\DIR\\", .cx = 0, .code = 3},
      {.ax = 0x3C00, .name = "C:\\RO.TXT", .cx = 0, .code = 5},
      {.ax = 0x3C00, .name = "C:\\DIR", .cx = 0, .code = 5},
      {.ax = 0x3C00, .name = "C:\\NONE\\A.TXT", .cx = 0, .code = 3},
      {.ax = 0x3C00, .name = "C:\\?.TXT", .cx = 0, .code = 2},
      {.ax = 0x3C00, .name = "C:\\NEW.TXT", .cx = 0x10, .code = 5},
      {.ax = 0x3C00, .name = "C:\\NEW.TXT", .cx = 0x08, .code = 5},
      {.ax = 0x3C00, .name = "C:\\NEW.TXT", .cx = 0x80, .code = 5},
      {.ax = 0x3C00, .name = "C:\\PLAIN.TXT", .cx = 0, .code = 0},
      {.ax = 0x3D00, .name = "C:\\LARGEST.DAT", .cx = 0, .code = 0},
      {.ax = 0x3D00, .name = "C:\\HUGE.DAT", .cx = 0, .code = 5},
      {.ax = 0x3D02, .name = "C:\\HUGE.DAT", .cx = 0, .code = 5},
  };
  for (const Case& c : cases) {
    const pc::Registers r = call(c.ax, c.name, c.cx);
    EXPECT_EQ(failure(r), c.code) << std::hex << c.ax << " " << c.name;
    if (!r.carry) close(r.ax);
  }
  EXPECT_EQ(readHost(c() / "PLAIN.TXT"), "");  // truncated by the create
  EXPECT_EQ(readHost(c() / "RO.TXT"), "ro");
  EXPECT_FALSE(fs::exists(c() / "NEW.TXT"));
}

TEST_F(KernelTest, NamesMatchHostEntriesWithoutRegardToCaseAndNewOnesAreUpperCase) {
  writeHost(c() / "readme.txt", "hello");
  writeHost(c() / "longfilename.txt", "hidden from DOS");
  std::vector<std::uint8_t> data(16);
  const std::uint16_t h = open("C:\\README.TXT");
  EXPECT_EQ(handleCall(0x3F00, h, 16, data).ax, 5);
  close(h);
  // The host name is too long for DOS, and it is not found by its first eight letters either.
  EXPECT_EQ(failure(call(0x3D00, "C:\\LONGFILE.TXT")), 2);
  close(create("c:\\new.txt"));
  EXPECT_TRUE(fs::exists(c() / "NEW.TXT"));
  // Creating over the lower-case name truncates that file, not a second one.
  close(create("C:\\Readme.Txt"));
  EXPECT_EQ(readHost(c() / "readme.txt"), "");
  EXPECT_FALSE(fs::exists(c() / "README.TXT"));
}

TEST_F(KernelTest, ReadAndWriteMoveThroughTheFile) {
  const std::uint16_t out = create("C:\\DATA.BIN");
  EXPECT_EQ(write(out, "0123456789").ax, 10);
  std::vector<std::uint8_t> small(4);
  // A count of 5 with a buffer of 4 fails as a whole instead of moving 4 bytes: after the close
  // the file still holds just the ten bytes.
  EXPECT_EQ(failure(handleCall(0x3F00, out, 5, small)), 5);  // beyond the buffer
  EXPECT_EQ(failure(handleCall(0x4000, out, 5, small)), 5);
  close(out);
  EXPECT_EQ(readHost(c() / "DATA.BIN"), "0123456789");

  const std::uint16_t in = open("C:\\DATA.BIN");
  std::vector<std::uint8_t> buffer(8);
  EXPECT_EQ(handleCall(0x3F00, in, 8, buffer).ax, 8);
  EXPECT_EQ(std::string(buffer.begin(), buffer.end()), "01234567");
  // Ten bytes less the first eight leave two. A short read is no error, and the end of the file is
  // told by a count of 0 with carry clear.
  const pc::Registers rest = handleCall(0x3F00, in, 8, buffer);
  EXPECT_FALSE(rest.carry);
  EXPECT_EQ(rest.ax, 2);
  const pc::Registers atEnd = handleCall(0x3F00, in, 8, buffer);
  EXPECT_FALSE(atEnd.carry);
  EXPECT_EQ(atEnd.ax, 0);
  EXPECT_EQ(failure(write(in, "x")), 5);  // opened for reading
  close(in);

  const std::uint16_t writeOnly = open("C:\\DATA.BIN", 1);
  EXPECT_EQ(failure(handleCall(0x3F00, writeOnly, 1, buffer)), 5);
  EXPECT_EQ(write(writeOnly, "ab").ax, 2);
  // A write of no bytes sets the file's length to the current position. Two bytes have been
  // written since the open, so the ten-byte file is cut to 2.
  EXPECT_EQ(handleCall(0x4000, writeOnly, 0, buffer).ax, 0);  // cuts the file here
  close(writeOnly);
  EXPECT_EQ(readHost(c() / "DATA.BIN"), "ab");
}

TEST_F(KernelTest, BadHandlesAreCodeSix) {
  std::vector<std::uint8_t> buffer(4);
  // Handles 7 and 19 are within the table of 20 but not open; 20 and FFFFh lie beyond its end. All
  // four must give the same error.
  const std::uint16_t handles[] = {7, 19, 20, 0xFFFF};
  for (const std::uint16_t h : handles) {
    EXPECT_EQ(failure(handleCall(0x3E00, h)), 6) << h;
    EXPECT_EQ(failure(handleCall(0x3F00, h, 4, buffer)), 6) << h;
    EXPECT_EQ(failure(handleCall(0x4000, h, 4, buffer)), 6) << h;
    EXPECT_EQ(failure(handleCall(0x5700, h)), 6) << h;
  }
  const std::uint16_t h = create("C:\\ONCE.TXT");
  EXPECT_EQ(failure(close(h)), 0);
  EXPECT_EQ(failure(close(h)), 6);
  // Handle 1 is open from the start, so what is refused here is subfunction 02h, as an invalid
  // function and not as a bad handle.
  EXPECT_EQ(failure(handleCall(0x5702, 1)), 1);
}

TEST_F(KernelTest, TwentyHandlesOfWhichFiveAreTheStandardDevices) {
  writeHost(c() / "MANY.TXT", "x");
  std::vector<std::uint16_t> handles;
  // Handles 0 to 4 belong to the standard devices, so fifteen opens take 5 to 19 and fill the
  // table.
  for (int i = 0; i < 15; ++i) handles.push_back(open("C:\\MANY.TXT"));
  EXPECT_EQ(handles.front(), 5);
  EXPECT_EQ(handles.back(), 19);
  EXPECT_EQ(failure(call(0x3D00, "C:\\MANY.TXT")), 4);
  // The handle check comes before the name is even read.
  EXPECT_EQ(failure(call(0x3C00, "C:\\NONE\\BAD.TXT")), 4);
  EXPECT_EQ(extendedCode(), 4);
  close(handles[3]);
  EXPECT_EQ(open("C:\\MANY.TXT"), handles[3]);
  EXPECT_EQ(kernel.openFiles().size(), 15u);
}

TEST_F(KernelTest, AFileOpenThroughAHandleCannotBeTruncatedOrDeleted) {
  writeHost(c() / "SOURCE.TXT", "content");
  fs::create_directory(c() / "SUB");
  const std::uint16_t h = open("C:\\SOURCE.TXT");
  // The three names reach one file by its plain path, by a detour through SUB in lower case, and
  // relative to the current directory. The check must therefore compare files, not spellings.
  const std::string sameFile[] = {"C:\\SOURCE.TXT", "c:\\sub\\..\\source.txt", "SOURCE.TXT"};
  for (const std::string& name : sameFile) {
    EXPECT_EQ(failure(call(0x3C00, name)), 5) << name;
    // AX carries the general access denied, while the extended error names the cause, 32, a
    // sharing violation.
    EXPECT_EQ(extendedCode(), 32) << name;
    EXPECT_EQ(failure(call(0x4100, name)), 5) << name;
  }
  EXPECT_EQ(readHost(c() / "SOURCE.TXT"), "content");
  close(h);
  close(create("C:\\SOURCE.TXT"));
  EXPECT_EQ(readHost(c() / "SOURCE.TXT"), "");
}

// The run's own outputs are files another program holds open: no request
// may write them, cut them, delete them or read them half written, through
// any of their names.
TEST_F(KernelTest, AFileHeldOutsideDosIsNeverOpenedCreatedDeletedOrChanged) {
  writeHost(c() / "TRACE.TXT", "trace");
  fs::create_directory(c() / "SUB");
  fs::create_hard_link(c() / "TRACE.TXT", c() / "SUB" / "OTHER.TXT");
  writeHost(c() / "FREE.TXT", "free");
  struct stat info {};
  ASSERT_EQ(::stat((c() / "TRACE.TXT").c_str(), &info), 0);
  // A held file is known by its host device and inode numbers. A hard link shares both, so
  // OTHER.TXT is refused too although its path is not given here.
  kernel.setFilesHeldOutside({pc::kernel::hostEntryId(info.st_dev, info.st_ino)});
  for (const char* name : {"C:\\TRACE.TXT", "c:\\sub\\other.txt"}) {
    SCOPED_TRACE(name);
    const std::uint16_t refused[] = {0x3D00, 0x3D01, 0x3D02, 0x3C00, 0x4100, 0x4301};
    for (const std::uint16_t ax : refused) {
      EXPECT_EQ(failure(call(ax, name, 0x20)), 5) << std::hex << ax;
      EXPECT_EQ(extendedCode(), 32) << std::hex << ax;
    }
    EXPECT_EQ(failure(call(0x4300, name)), 0) << "its attributes may be read";
  }
  EXPECT_EQ(readHost(c() / "TRACE.TXT"), "trace");
  EXPECT_TRUE(fs::exists(c() / "SUB" / "OTHER.TXT"));
  EXPECT_TRUE(kernel.openFiles().empty());
  EXPECT_EQ(readFile("C:\\FREE.TXT"), "free") << "other files are not held";
}

// A host time as the DOS stamp that the kernel reports for it.
pc::Stamp hostStamp(const fs::path& path) {
  struct stat info {};
  ::stat(path.c_str(), &info);
  return pc::kernel::stampOf(info.st_mtime);
}

TEST_F(KernelTest, TimesFollowTheOpenFileModel) {
  // A stamp is the time, then the date. Seconds are stored halved, so the 5 in the low bits means
  // 10 seconds, and years count from 1980, so 20 << 9 means 2000.
  const pc::Stamp set{(10 << 11) | (30 << 5) | 5, (20 << 9) | (6 << 5) | 15};
  const pc::Stamp old{(8 << 11), (15 << 9) | (1 << 5) | 2};
  struct Case {
    const char* name;
    bool writeFirst, setTime, writeAfter;
    bool keepsSetTime;  // otherwise: now, or the old time when untouched
  };
  // The last action decides: a time set after the writes survives the close, a write after the
  // setting replaces it with the current time, and a handle that did neither leaves the old time
  // alone.
  const Case cases[] = {
      {.name = "WRITESET.TXT",
       .writeFirst = true,
       .setTime = true,
       .writeAfter = false,
       .keepsSetTime = true},
      {.name = "SETWRITE.TXT",
       .writeFirst = false,
       .setTime = true,
       .writeAfter = true,
       .keepsSetTime = false},
      {.name = "SETONLY.TXT",
       .writeFirst = false,
       .setTime = true,
       .writeAfter = false,
       .keepsSetTime = true},
      {.name = "WRITE.TXT",
       .writeFirst = true,
       .setTime = false,
       .writeAfter = false,
       .keepsSetTime = false},
      {.name = "NOTHING.TXT",
       .writeFirst = false,
       .setTime = false,
       .writeAfter = false,
       .keepsSetTime = false},
  };
  for (const Case& c : cases) {
    // The loop variable c hides the fixture's c(), hence this->.
    const fs::path host = this->c() / c.name;
    writeHost(host, "old");
    const timespec times[2] = {{0, UTIME_OMIT}, {pc::kernel::timeOf(old), 0}};
    ::utimensat(AT_FDCWD, host.c_str(), times, 0);
    const std::uint16_t h = open(std::string("C:\\") + c.name, 2);
    const pc::Registers before = handleCall(0x5700, h);
    EXPECT_EQ((pc::Stamp{before.cx, before.dx}), old) << c.name;
    if (c.writeFirst) write(h, "new");
    if (c.setTime) handleCall(0x5701, h, set.time, {}, set.date);
    if (c.writeAfter) write(h, "new");
    if (c.setTime) {
      // The handle still reports the set time for SETWRITE.TXT, where a write has come after it;
      // the host file shows the newer time once the handle is closed.
      const pc::Registers after = handleCall(0x5700, h);
      EXPECT_EQ((pc::Stamp{after.cx, after.dx}), set) << c.name;
    }
    const std::time_t closing = std::time(nullptr);
    close(h);
    const pc::Stamp stamp = hostStamp(host);
    if (c.keepsSetTime) {
      EXPECT_EQ(stamp, set) << c.name;
    } else if (c.writeFirst || c.writeAfter) {
      // DOS times go in steps of two seconds, and the clock may move on between the write, the
      // reading of the time and the close, so a few seconds' difference is allowed.
      EXPECT_LE(std::abs(pc::kernel::timeOf(stamp) - closing), 4) << c.name;
    } else {
      EXPECT_EQ(stamp, old) << c.name;
    }
  }
}

TEST_F(KernelTest, CreatedAndWrittenFilesCarryTheArchiveBit) {
  if (!xattrsWork(c())) GTEST_SKIP() << "no extended attributes here";
  writeHost(c() / "OLD.TXT", "x");
  ::setxattr((c() / "OLD.TXT").c_str(), "user.DOSATTRIB", "0x0", 3, 0);
  EXPECT_EQ(call(0x4300, "C:\\OLD.TXT").cx, 0x00);
  const std::uint16_t h = open("C:\\OLD.TXT", 1);
  write(h, "y");
  close(h);
  EXPECT_EQ(call(0x4300, "C:\\OLD.TXT").cx, 0x20);
  // Created over, a file takes the new attributes, not what it had stored.
  ::setxattr((c() / "OLD.TXT").c_str(), "user.DOSATTRIB", "0x0", 3, 0);
  close(create("C:\\OLD.TXT"));
  EXPECT_EQ(call(0x4300, "C:\\OLD.TXT").cx, 0x20);
  // The archive bit is added to what the create asked for: 02h with 20h makes 22h.
  close(create("C:\\HID.TXT", 0x02));
  EXPECT_EQ(call(0x4300, "C:\\HID.TXT").cx, 0x22);
  // A hidden file is not created over unless the request asks for hidden.
  EXPECT_EQ(failure(call(0x3C00, "C:\\HID.TXT", 0)), 5);
  EXPECT_EQ(failure(call(0x3C00, "C:\\HID.TXT", 0x02)), 0);
}

// Root may write the extended attribute of a read-only file and anyone else
// may not, so these requests run in a child that has become an ordinary user
// (nobody) on a drive it owns; run as anyone else, they run here.
TEST_F(KernelTest, AReadOnlyFileKeepsItsOtherAttributesAlsoForAUserWhoIsNotRoot) {
  if (!xattrsWork(c())) GTEST_SKIP() << "no extended attributes here";
  // Wrong answers are counted instead of reported by EXPECT, because a failure recorded in the
  // forked child would never reach the parent. The count, at most 7, becomes the child's exit
  // status, where 100 is kept for a failed change of user.
  const auto wrongAnswers = [this] {
    int wrong = 0;
    close(create("C:\\MADE.TXT", 0x03));
    wrong += call(0x4300, "C:\\MADE.TXT").cx != 0x23;
    close(create("C:\\PLAIN.TXT"));
    // The order matters: 05h is set on a file that 01h has just made read-only, the state in which
    // an ordinary user may not write the extended attribute, and 00h must then lift that state.
    for (const std::uint16_t attributes : std::initializer_list<std::uint16_t>{0x01, 0x05, 0x00}) {
      wrong += failure(call(0x4301, "C:\\PLAIN.TXT", attributes)) != 0;
      wrong += call(0x4300, "C:\\PLAIN.TXT").cx != attributes;
    }
    return wrong;
  };
  if (::geteuid() != 0) {
    EXPECT_EQ(wrongAnswers(), 0);
    return;
  }
  constexpr uid_t kNobody = 65534;
  ASSERT_EQ(::chown(c().c_str(), kNobody, kNobody), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Groups go first and the user last, since after setuid the process may no longer change its
    // groups. The child then leaves by _exit, so that it does not run on into the remaining tests
    // or the fixture's cleanup.
    const bool dropped =
        ::setgroups(0, nullptr) == 0 && ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0;
    ::_exit(dropped ? wrongAnswers() : 100);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "wrong answers for an ordinary user (100: no such user)";
}

// The read-only attribute binds later opens and not the handle that the create itself returns.
TEST_F(KernelTest, AReadOnlyCreateStillGivesAWritableHandle) {
  const std::uint16_t h = create("C:\\LOCKED.TXT", 0x01);
  EXPECT_EQ(write(h, "data").ax, 4);
  close(h);
  EXPECT_EQ(readHost(c() / "LOCKED.TXT"), "data");
  EXPECT_EQ(call(0x4300, "C:\\LOCKED.TXT").cx & 0x01, 0x01);
}

// The drive's free figure is a limit of its own: D: here is the same host directory as C:, yet it
// is full after 9,728 bytes however much more room the host has.
TEST_F(KernelTest, AWriteAtTheFreeLimitComesBackShort) {
  // 19 clusters of 512 bytes: 9,728 bytes
  mount(3, at(c()), {.size = 1'048'576, .free = 10'000});
  const std::uint16_t h = create("D:\\BIG.BIN");
  std::vector<std::uint8_t> block(4096, 'x');
  EXPECT_EQ(handleCall(0x4000, h, 4096, block).ax, 4096);
  EXPECT_EQ(handleCall(0x4000, h, 4096, block).ax, 4096);
  // Two blocks have taken 8,192 bytes, or 16 clusters, so 3 clusters or 1,536 bytes are left for
  // the 4,096 asked for. A full disk shows as a short count with carry clear, then as a count of
  // 0.
  const pc::Registers shortWrite = handleCall(0x4000, h, 4096, block);
  EXPECT_FALSE(shortWrite.carry);
  EXPECT_EQ(shortWrite.ax, 9728 - 8192);
  EXPECT_EQ(handleCall(0x4000, h, 4096, block).ax, 0);
  close(h);
  EXPECT_EQ(fs::file_size(c() / "BIG.BIN"), 9728u);
  pc::Registers figures;
  figures.ax = 0x3600;
  figures.dx = 4;
  figures = call(figures);
  EXPECT_EQ(figures.bx, 0);
  // Deleting gives the clusters back.
  EXPECT_EQ(failure(call(0x4100, "D:\\BIG.BIN")), 0);
  figures.ax = 0x3600;
  figures.dx = 4;
  EXPECT_EQ(call(figures).bx, 19);
}

TEST_F(KernelTest, TheStandardDevicesWriteThroughTheBios) {
  std::string shown;
  // Function 0Eh of INT 10h puts the character in AL on the screen, so collecting those characters
  // shows what handle 1 wrote.
  machine.setVector(0x10, pc::makeVector([&](pc::Registers& r) {
                      if (r.ah() == 0x0E) shown += static_cast<char>(r.al());
                    }));
  std::vector<std::uint8_t> text = {'h', 'i'};
  EXPECT_EQ(handleCall(0x4000, 1, 2, text).ax, 2);
  EXPECT_EQ(shown, "hi");
  EXPECT_EQ(handleCall(0x4000, 4, 2, text).ax, 2);  // the printer takes it
  EXPECT_TRUE(kernel.openFiles().empty());
}

}  // namespace
}  // namespace kernel_test
