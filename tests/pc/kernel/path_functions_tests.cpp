// Make directory, change directory, delete, attributes, and the containment
// of every path inside its drive's root.

#include <unistd.h>

#include "kernel_fixture.h"

namespace kernel_test {
namespace {

// A name already taken, by a directory or a file, is 5, and so is the root. A parent that is
// missing or is a file is 3, as are a wildcard and a trailing backslash. The order of the cases
// matters: the second makes a directory inside the one the first has made, and it does so in lower
// case.
TEST_F(KernelTest, MakeDirectoryReportsWhatDosReports) {
  fs::create_directory(c() / "OLD");
  writeHost(c() / "FILE.TXT", "x");
  struct Case {
    std::string name;
    std::uint16_t code;
  };
  const Case cases[] = {
      {.name = "C:\\FK3", .code = 0},           {.name = "c:\\fk3\\sub", .code = 0},
      {.name = "C:\\OLD", .code = 5},           {.name = "C:\\old", .code = 5},
      {.name = "C:\\FILE.TXT", .code = 5},      {.name = "C:\\NONE\\SUB", .code = 3},
      {.name = "C:\\FILE.TXT\\SUB", .code = 3}, {.name = "C:\\D*R", .code = 3},
      {.name = "C:\\FK3\\X\\", .code = 3},      {.name = "C:\\", .code = 5},
      {.name = "C:\\..\\ESCAPE", .code = 3},    {.name = "Q:\\FK3", .code = 3},
      {.name = "C:\\A+B", .code = 2},
  };
  for (const Case& c : cases) EXPECT_EQ(failure(call(0x3900, c.name)), c.code) << c.name;
  EXPECT_TRUE(fs::is_directory(c() / "FK3" / "SUB"));
  // The root's parent is looked at directly, because an error code alone would not show that
  // nothing was made there.
  EXPECT_FALSE(fs::exists(root.path().parent_path() / "ESCAPE"));
}

// Seven levels of "\ABCDEFGH" after "C:" are 65 characters, 66 with the zero byte, and are still
// accepted. One more level with a single letter is refused, though its name is valid and its
// parent exists.
TEST_F(KernelTest, MakeDirectoryPastTheCurrentDirectoryLimitIsRefused) {
  std::string path = "C:";
  for (int i = 0; i < 7; ++i) {
    path += "\\ABCDEFGH";
    // Each level is the parent of the next, so a failure here has to stop the test.
    ASSERT_EQ(failure(call(0x3900, path)), 0) << path;  // 66 bytes at the seventh
  }
  EXPECT_EQ(failure(call(0x3900, path + "\\X")), 5);
}

// The function's own code is the general 5, and the reason, 82, is seen only through the extended
// error. Drive D shares C's host directory, so a directory made by mistake would appear under c().
TEST_F(KernelTest, MakeDirectoryOnAFullDiskIsCannotMake) {
  mount(3, at(c()), {.free = 0});
  EXPECT_EQ(failure(call(0x3900, "D:\\NEW")), 5);
  EXPECT_EQ(extendedCode(), 82);
  EXPECT_FALSE(fs::exists(c() / "NEW"));
}

// The cases build on each other. The refused ones come first and must leave the directory alone,
// then "sub" is found only because the case before it went to FK3. Changing D's directory moves
// neither the current drive nor C's directory.
TEST_F(KernelTest, ChangeDirectoryKeepsOneDirectoryPerDrive) {
  fs::create_directories(c() / "FK3" / "SUB");
  writeHost(c() / "FK3" / "SUB" / "A.TXT", "a");
  fs::create_directory(c() / "ON-D");
  mount(3, at(c() / "ON-D"));
  struct Case {
    std::string name;
    std::uint16_t code;
  };
  const Case cases[] = {
      {.name = "C:\\MISSING", .code = 3}, {.name = "C:\\FK3\\SUB\\A.TXT", .code = 3},
      {.name = "C:\\FK3\\", .code = 3},   {.name = "C:\\..", .code = 3},
      {.name = "C:\\F*", .code = 3},      {.name = "", .code = 3},
      {.name = "C:\\FK3", .code = 0},     {.name = "sub", .code = 0},
      {.name = "D:\\", .code = 0},
  };
  for (const Case& c : cases) EXPECT_EQ(failure(call(0x3B00, c.name)), c.code) << c.name;
  EXPECT_EQ(kernel.currentDrive(), 2);
  // The stored path is in upper case although the request said "sub".
  EXPECT_EQ(kernel.currentDirectory(2), (pc::kernel::Path{"FK3", "SUB"}));
  // A relative name now starts in C:\FK3\SUB.
  EXPECT_EQ(failure(call(0x3D00, "A.TXT")), 0);
  // Three steps up from a directory two deep must fail without moving at all. Had the first steps
  // been kept, the two steps up on the next line would no longer fit.
  EXPECT_EQ(failure(call(0x3B00, "..\\..\\..")), 3);
  EXPECT_EQ(failure(call(0x3B00, "..\\..")), 0);
  EXPECT_TRUE(kernel.currentDirectory(2).empty());
}

// GONE.TXT is listed twice because the first delete removes it and the second must then report 2.
// A read-only file, a directory and an open file all give 5; the extended code tells the open file
// apart with 32.
TEST_F(KernelTest, DeleteRefusesWhatDosRefuses) {
  writeHost(c() / "GONE.TXT", "x");
  writeHost(c() / "LOCKED.TXT", "x");
  ::chmod((c() / "LOCKED.TXT").c_str(), 0444);
  writeHost(c() / "OPEN.TXT", "x");
  fs::create_directory(c() / "DIR");
  // The handle is left open on purpose, since the last case needs the file in use when it is
  // deleted.
  open("C:\\OPEN.TXT");
  struct Case {
    std::string name;
    std::uint16_t code, extended;
  };
  const Case cases[] = {
      {.name = "C:\\GONE.TXT", .code = 0, .extended = 0},
      {.name = "C:\\GONE.TXT", .code = 2, .extended = 2},
      {.name = "C:\\NONE\\X", .code = 3, .extended = 3},
      {.name = "C:\\LOCKED.TXT", .code = 5, .extended = 5},
      {.name = "C:\\DIR", .code = 5, .extended = 5},
      {.name = "C:\\*.TXT", .code = 3, .extended = 3},
      {.name = "C:\\OPEN.TXT", .code = 5, .extended = 32},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(failure(call(0x4100, c.name)), c.code) << c.name;
    // The extended code is read only after a failure, directly after the call it belongs to.
    if (c.code) {
      EXPECT_EQ(extendedCode(), c.extended) << c.name;
    }
  }
  EXPECT_FALSE(fs::exists(c() / "GONE.TXT"));
  EXPECT_TRUE(fs::exists(c() / "LOCKED.TXT"));
  EXPECT_TRUE(fs::exists(c() / "OPEN.TXT"));
}

// Without an extended attribute the byte is derived from the host file: 0x20 for a plain file,
// 0x21 when the write bits are gone and 0x10 for a directory. With one, the stored value counts,
// so HIDDEN.SYS reads 0x06 with no archive bit added. A malformed name is 3 here, where making a
// directory reports 2.
TEST_F(KernelTest, AttributesComeFromTheModeBitsAndTheExtendedAttribute) {
  writeHost(c() / "PLAIN.TXT", "x");
  writeHost(c() / "RO.TXT", "x");
  ::chmod((c() / "RO.TXT").c_str(), 0444);
  fs::create_directory(c() / "DIR");
  // Not every host file system takes user attributes, so the hidden file and its case are added
  // only where the probe succeeds.
  const bool xattrs = xattrsWork(c());
  if (xattrs) {
    writeHost(c() / "HIDDEN.SYS", "x");
    ::setxattr((c() / "HIDDEN.SYS").c_str(), "user.DOSATTRIB", "0x6", 3, 0);
  }
  struct Case {
    std::string name;
    std::uint16_t code, attributes;
  };
  std::vector<Case> cases = {
      {"C:\\PLAIN.TXT", 0, 0x20}, {"C:\\RO.TXT", 0, 0x21}, {"C:\\DIR", 0, 0x10}, {"C:\\", 0, 0x10},
      {"C:\\NONE.TXT", 2, 0},     {"C:\\NONE\\X", 3, 0},   {"C:\\*.TXT", 3, 0},  {"C:\\A+B", 3, 0},
  };
  if (xattrs) cases.push_back({"C:\\HIDDEN.SYS", 0, 0x06});
  for (const Case& c : cases) {
    const pc::Registers r = call(0x4300, c.name);
    EXPECT_EQ(failure(r), c.code) << c.name;
    if (!c.code) {
      EXPECT_EQ(r.cx, c.attributes) << c.name;
    }
  }
  // Only subfunctions 0 and 1, get and set, are used in these tests; 2 is refused as an invalid
  // function, code 1.
  EXPECT_EQ(failure(call(0x4302, "C:\\PLAIN.TXT")), 1);
  // Setting read-only takes the owner's write bit away, clearing it gives it back.
  EXPECT_EQ(failure(call(0x4301, "C:\\PLAIN.TXT", 0x01)), 0);
  EXPECT_EQ(fs::status(c() / "PLAIN.TXT").permissions() & fs::perms::owner_write, fs::perms::none);
  EXPECT_EQ(call(0x4300, "C:\\PLAIN.TXT").cx & 0x01, 0x01);
  EXPECT_EQ(failure(call(0x4301, "C:\\PLAIN.TXT", 0x20)), 0);
  EXPECT_EQ(call(0x4300, "C:\\PLAIN.TXT").cx, xattrs ? 0x20 : 0x20);
}

// A link that leads out of the root is treated as if it were not there: 2 when it is the last
// component, 3 when it stands for a directory on the way. Links that stay inside work, whether
// their target is written as relative, like LINK.TXT, or absolute, like INDIR.
TEST_F(KernelTest, NoPathLeavesTheRoot) {
  TempDir outside;
  writeHost(outside.path() / "SECRET.TXT", "secret");
  fs::create_directory(c() / "IN");
  writeHost(c() / "IN" / "INNER.TXT", "inner");
  fs::create_symlink(outside.path() / "SECRET.TXT", c() / "ABS.TXT");
  // This target climbs one level and comes down by the other directory's name, so it reaches the
  // file only when both temporary directories have the same parent.
  fs::create_symlink("../" + outside.path().filename().string() + "/SECRET.TXT", c() / "REL.TXT");
  fs::create_symlink(outside.path(), c() / "OUTDIR");
  fs::create_symlink("IN/INNER.TXT", c() / "LINK.TXT");
  fs::create_symlink(c() / "IN", c() / "INDIR");
  fs::create_symlink("../../..", c() / "IN" / "UP");
  struct Case {
    std::string name;
    std::uint16_t code;
  };
  const Case opens[] = {
      {.name = "C:\\ABS.TXT", .code = 2},
      {.name = "C:\\REL.TXT", .code = 2},
      {.name = "C:\\OUTDIR\\SECRET.TXT", .code = 3},
      {.name = "C:\\IN\\UP\\SECRET.TXT", .code = 3},
      {.name = "C:\\..\\SECRET.TXT", .code = 3},
      {.name = "C:\\IN\\..\\..\\X", .code = 3},
      {.name = "C:\\LINK.TXT", .code = 0},
      {.name = "C:\\INDIR\\INNER.TXT", .code = 0},
  };
  for (const Case& c : opens) EXPECT_EQ(failure(call(0x3D00, c.name)), c.code) << c.name;
  // Creating over a link that leads out makes nothing outside: the name
  // gets a file of its own in place of the link.
  const pc::Registers created = call(0x3C00, "C:\\ABS.TXT");
  // The handle in ax is valid only if the create succeeded, so a failure stops the test before the
  // close.
  ASSERT_FALSE(created.carry) << created.ax;
  close(created.ax);
  EXPECT_FALSE(fs::is_symlink(c() / "ABS.TXT"));
  EXPECT_EQ(failure(call(0x4100, "C:\\REL.TXT")), 2);
  // A create that followed the link would have emptied this file.
  EXPECT_EQ(readHost(outside.path() / "SECRET.TXT"), "secret");
}

// Delete works on the name itself, so the link goes and its target stays.
TEST_F(KernelTest, DeletingANameThatIsALinkLeavesWhatItLinksTo) {
  fs::create_directory(c() / "IN");
  writeHost(c() / "IN" / "INNER.TXT", "inner");
  fs::create_symlink("IN/INNER.TXT", c() / "LINK.TXT");
  EXPECT_EQ(failure(call(0x4100, "C:\\LINK.TXT")), 0);
  // symlink_status does not follow the link. A plain exists would also report false for a link
  // left behind with its target gone.
  EXPECT_FALSE(fs::exists(fs::symlink_status(c() / "LINK.TXT")));
  EXPECT_EQ(readHost(c() / "IN" / "INNER.TXT"), "inner");
}

// The 47 names go through seven functions each, 329 calls in all. No particular code is expected,
// only that a failure carries a nonzero one and that nothing outside the root changes.
TEST_F(KernelTest, AnyByteStringAsANameGivesADosCode) {
  TempDir outside;
  writeHost(outside.path() / "KEEP", "keep");
  std::vector<std::string> names = {
      "",
      std::string(200, 'A'),
      std::string(200, '\\'),
      "\x01\x02\x03",
      "C:\\..\\..\\..",
      "*",
      "?:\\X",
      "C:\\A\\*\\B",
      "\xFF\xFE\xFD",
      "C:\\ \\ \\",
      "::::",
      "C:\\CON\\..\\..",
      "C:.",
      "C:..",
      "\\\\\\",
  };
  for (int i = 0; i < 32; ++i) names.push_back(std::string(1, static_cast<char>(i)) + "X");
  const std::uint16_t functions[] = {0x3900, 0x3B00, 0x3C00, 0x3D00, 0x4100, 0x4300, 0x4E00};
  for (const std::string& name : names) {
    for (const std::uint16_t ax : functions) {
      const pc::Registers r = call(ax, name, 0x10);
      if (r.carry) {
        EXPECT_NE(r.ax, 0) << std::hex << ax << " " << name;
      }
      // Each successful create takes a handle; closing it keeps later creates from failing just
      // for want of one.
      if (ax == 0x3C00 && !r.carry) close(r.ax);
    }
  }
  EXPECT_EQ(readHost(outside.path() / "KEEP"), "keep");
  for (const auto& entry : fs::directory_iterator(root.path().parent_path())) {
    EXPECT_NE(entry.path().filename(), "X") << "created outside the root";
  }
}

// The memory behind DS:DX ends right after the X, so the request is built by hand with exactly
// four bytes. The kernel must report 3 and not create the file from the bytes it could read.
TEST_F(KernelTest, ANameWithoutItsZeroByteIsRefused) {
  std::vector<std::uint8_t> bytes = {'C', ':', '\\', 'X'};
  pc::Registers r;
  r.ax = 0x3C00;
  r.dsDx = bytes;
  r = call(r);
  EXPECT_TRUE(r.carry);
  EXPECT_EQ(r.ax, 3);
  EXPECT_FALSE(fs::exists(c() / "X"));
}

}  // namespace
}  // namespace kernel_test
