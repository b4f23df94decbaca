// The pure parts of the kernel: the path resolver, host names, the figures
// of function 36h and DOS time stamps.

#include <gtest/gtest.h>

#include <string>

#include "pc/kernel/dos_name.h"
#include "pc/kernel/dos_time.h"
#include "pc/kernel/host/disk_figures.h"
#include "pc/kernel/path_resolver.h"

namespace {

using pc::kernel::Path;
using pc::kernel::ResolvePath;
using pc::kernel::Wildcards;

// Turns a resolved path back into the text the cases compare with. The drive is counted from 0, so
// drive 2 gives C. An empty path gives just the drive, colon and backslash, so the resolver must
// leave trailingSeparator unset for a bare root, or the result would end in two backslashes.
std::string joined(const pc::kernel::ResolvedPath& resolved) {
  std::string text(1, static_cast<char>('A' + resolved.drive));
  text += ":\\";
  for (std::size_t i = 0; i < resolved.path.size(); ++i) {
    // The prefix already ends in a backslash, so the first component gets none of its own.
    if (i) text += '\\';
    text += resolved.path[i];
  }
  if (resolved.trailingSeparator) text += '\\';
  return text;
}

// Each name is resolved with drive C current. A bad last component is error 2, while a bad
// component with more after it is error 3, so "C:\A+B" gives 2 and "C:\A+B\C" gives 3. A ".." that
// would climb above the root is 3 wherever it stands.
TEST(ResolvePath, FollowsTheDosRules) {
  // The array is indexed by drive, with 2 for C and 3 for D. A name without a leading backslash
  // starts in the directory of its own drive: "D:FILE" becomes "D:\WORK\FILE", and "..\X" on C
  // drops SUB and becomes "C:\FK3\X".
  std::array<Path, 26> current{};
  current[2] = {"FK3", "SUB"};
  current[3] = {"WORK"};
  struct Case {
    std::string name;
    Wildcards wildcards;
    std::uint16_t error;
    std::string canonical;  // when error is 0
  };
  const Wildcards none = Wildcards::refusedAsFileNotFound;
  const Wildcards path = Wildcards::refusedAsPathNotFound;
  const Wildcards any = Wildcards::allowed;
  // Parts that are too long are cut to eight and three characters and not refused, so
  // "LONGFILENAME.TEXT" becomes "LONGFILE.TEX". Repeated and forward slashes count as one
  // backslash, and a trailing dot or blank is dropped.
  const Case cases[] = {
      {.name = "C:\\FK3", .wildcards = none, .error = 0, .canonical = "C:\\FK3"},
      {.name = "c:/fk3/readme.txt",
       .wildcards = none,
       .error = 0,
       .canonical = "C:\\FK3\\README.TXT"},
      {.name = "README.TXT",
       .wildcards = none,
       .error = 0,
       .canonical = "C:\\FK3\\SUB\\README.TXT"},
      {.name = "D:FILE", .wildcards = none, .error = 0, .canonical = "D:\\WORK\\FILE"},
      {.name = "..\\X", .wildcards = none, .error = 0, .canonical = "C:\\FK3\\X"},
      {.name = "C:\\A\\.\\B\\..\\C", .wildcards = none, .error = 0, .canonical = "C:\\A\\C"},
      {.name = "C:\\\\A//B", .wildcards = none, .error = 0, .canonical = "C:\\A\\B"},
      {.name = "C:\\LONGFILENAME.TEXT",
       .wildcards = none,
       .error = 0,
       .canonical = "C:\\LONGFILE.TEX"},
      {.name = "C:\\FOO.", .wildcards = none, .error = 0, .canonical = "C:\\FOO"},
      {.name = "C:\\MY FILE.TX ", .wildcards = none, .error = 0, .canonical = "C:\\MY FILE.TX"},
      {.name = "C:\\FK3\\", .wildcards = none, .error = 0, .canonical = "C:\\FK3\\"},
      {.name = "C:\\", .wildcards = none, .error = 0, .canonical = "C:\\"},
      {.name = "C:", .wildcards = none, .error = 0, .canonical = "C:\\FK3\\SUB"},
      {.name = "\\\x84rger", .wildcards = none, .error = 0, .canonical = "C:\\\x8ERGER"},
      {.name = "C:\\*.*", .wildcards = any, .error = 0, .canonical = "C:\\????????.???"},
      {.name = "C:\\A*B.T*X", .wildcards = any, .error = 0, .canonical = "C:\\A???????.T??"},
      {.name = "", .wildcards = none, .error = 2, .canonical = ""},
      {.name = "C:\\..", .wildcards = none, .error = 3, .canonical = ""},
      {.name = "C:\\FK3\\..\\..\\X", .wildcards = none, .error = 3, .canonical = ""},
      {.name = "..\\..\\..\\ETC", .wildcards = none, .error = 3, .canonical = ""},
      {.name = "1:\\X", .wildcards = none, .error = 3, .canonical = ""},
      {.name = "C:\\A+B", .wildcards = none, .error = 2, .canonical = ""},
      {.name = "C:\\A+B\\C", .wildcards = none, .error = 3, .canonical = ""},
      {.name = "C:\\A.B.C", .wildcards = none, .error = 2, .canonical = ""},
      {.name = "C:\\.PROFILE", .wildcards = none, .error = 2, .canonical = ""},
      {.name = "C:\\...", .wildcards = none, .error = 2, .canonical = ""},
      {.name = "C:\\FK3\\...\\X", .wildcards = none, .error = 3, .canonical = ""},
      {.name = "C:\\...\\", .wildcards = none, .error = 3, .canonical = ""},
      {.name = "C:\\A\tB", .wildcards = none, .error = 2, .canonical = ""},
      {.name = "C:\\A:B", .wildcards = none, .error = 2, .canonical = ""},
      {.name = "C:\\A\x01", .wildcards = none, .error = 2, .canonical = ""},
      {.name = "C:\\*.TXT", .wildcards = none, .error = 2, .canonical = ""},
      {.name = "C:\\*.TXT", .wildcards = path, .error = 3, .canonical = ""},
      {.name = "C:\\D?R\\X", .wildcards = any, .error = 3, .canonical = ""},
      {.name = std::string(200, 'A'), .wildcards = none, .error = 2, .canonical = ""},
      {.name = "C:\\" + std::string(130, 'A'), .wildcards = none, .error = 3, .canonical = ""},
  };
  for (const Case& c : cases) {
    // The name goes in by length, with no zero byte at its end, and as unsigned bytes, so that
    // 0x84 is not taken for a negative number.
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(c.name.data()),
                                              c.name.size());
    const auto resolved = ResolvePath(bytes, 2, current, c.wildcards);
    EXPECT_EQ(resolved.error, c.error) << c.name;
    // The path is compared only when success was both expected and reported; a wrong error has
    // already failed the check above.
    if (c.error == 0 && resolved.error == 0) {
      EXPECT_EQ(joined(resolved), c.canonical) << c.name;
    }
  }
}

// The name alone is 71 bytes and each component is a valid eight letters. Only joined to the
// current directory does it grow too long: 65 bytes, a backslash and 71 more make 137. This shows
// that the length is checked on the canonical path and not just on the name passed in.
TEST(ResolvePath, ACanonicalPathLongerThanDosAllowsIsRefused) {
  std::array<Path, 26> current{};
  current[2] = Path(7, "ABCDEFGH");  // "C:\" and 62 bytes
  std::string name = "ABCDEFGH";
  for (int i = 0; i < 7; ++i) name += "\\ABCDEFGH";
  const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(name.data()),
                                            name.size());
  EXPECT_EQ(ResolvePath(bytes, 2, current, Wildcards::allowed).error, 2);
}

// Host names are held to a stricter rule than names a program passes in. The resolver cuts a long
// name and drops a trailing dot, but a host file with such a name has no DOS name at all and
// yields nullopt. Case is folded, so "readme.txt" and "README.TXT" share one DOS name.
TEST(HostNames, OnlyComplete83NamesAreVisible) {
  struct Case {
    std::string host;
    std::optional<std::string> dos;
  };
  // The bytes C0 AE would decode to 0x2E, the dot, and E0 81 81 to 0x41, the letter A, so a
  // decoder has to refuse overlong forms and not merely decode them. The literal with C0 AE is
  // split before its B because B is a hex digit and would otherwise be read as part of the escape.
  const Case cases[] = {
      {.host = "README.TXT", .dos = "README.TXT"},
      {.host = "readme.txt", .dos = "README.TXT"},
      {.host = "FK3", .dos = "FK3"},
      {.host = "My File", .dos = "MY FILE"},
      {.host = "\xC3\xA4rger.txt",
       .dos = "\x8E"
              "RGER.TXT"},  // UTF-8 a-umlaut
      {.host = "longfilename.txt", .dos = std::nullopt},
      {.host = "a.text", .dos = std::nullopt},
      {.host = ".profile", .dos = std::nullopt},
      {.host = "a.b.c", .dos = std::nullopt},
      {.host = "trail.", .dos = std::nullopt},
      {.host = "what?", .dos = std::nullopt},
      {.host = "a+b", .dos = std::nullopt},
      {.host = "tab\there", .dos = std::nullopt},
      {.host = "\xE2\x82\xAC", .dos = std::nullopt},  // the euro sign is not in code page 437
      {.host = "\xFF\xFE", .dos = std::nullopt},
      // Overlong forms of '.' and 'A' would make second host names of A.B and A.
      {.host = "A\xC0\xAE"
               "B",
       .dos = std::nullopt},
      {.host = "\xE0\x81\x81", .dos = std::nullopt},
      {.host = "", .dos = std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(pc::kernel::dosNameOfHost(c.host), c.dos) << c.host;
}

TEST(FcbNames, WildcardsMatchByPosition) {
  using pc::kernel::fcbMatches;
  using pc::kernel::toFcb;
  struct Case {
    std::string pattern, name;
    bool match;
  };
  const Case cases[] = {
      {.pattern = "????????.???", .name = "README.TXT", .match = true},
      {.pattern = "????????.???", .name = ".", .match = true},
      {.pattern = "????????", .name = "..", .match = true},
      {.pattern = "????????", .name = "README.TXT", .match = false},
      {.pattern = "R?????.T??", .name = "README.TXT", .match = true},
      {.pattern = "README.T?T", .name = "README.DOC", .match = false},
      {.pattern = "FK3", .name = "FK3", .match = true},
      {.pattern = "FK3", .name = "FK3.DAT", .match = false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fcbMatches(toFcb(c.pattern), toFcb(c.name)), c.match) << c.pattern << " " << c.name;
  }
  // Going back drops the padding and writes the dot only when there is an extension.
  EXPECT_EQ(pc::kernel::fromFcb(toFcb("A.B")), "A.B");
  EXPECT_EQ(pc::kernel::fromFcb(toFcb("NOEXT")), "NOEXT");
}

// Sectors per cluster double until the cluster count fits in 16 bits. 104,857,600 bytes are
// 204,800 sectors; two per cluster would still leave 102,400 clusters, so four are used, giving
// 51,200. At 64 sectors the doubling has stopped and the counts are held at 65,535.
TEST(DiskFigures, MultiplesOf512AreExactAndLargeDisksAreCapped) {
  struct Case {
    std::uint64_t total, free;
    std::uint16_t perCluster, freeClusters, totalClusters;
  };
  const Case cases[] = {
      {.total = 2'097'152,
       .free = 204'800,
       .perCluster = 1,
       .freeClusters = 400,
       .totalClusters = 4096},
      {.total = 104'857'600,
       .free = 40'960'000,
       .perCluster = 4,
       .freeClusters = 20000,
       .totalClusters = 51200},
      {.total = 33'553'920,
       .free = 33'553'920,
       .perCluster = 1,
       .freeClusters = 65535,
       .totalClusters = 65535},
      {.total = 33'554'432,
       .free = 512,
       .perCluster = 2,
       .freeClusters = 0,
       .totalClusters = 32768},  // 512 bytes are less than a cluster
      {.total = 1'000'000'000'000ull,
       .free = 500'000'000'000ull,
       .perCluster = 64,
       .freeClusters = 65535,
       .totalClusters = 65535},
      {.total = 1'000'000,
       .free = 2'000'000,
       .perCluster = 1,
       .freeClusters = 1953,
       .totalClusters = 1953},  // free never above the total
  };
  for (const Case& c : cases) {
    const pc::DiskFigures f = pc::kernel::figuresFor(c.total, c.free);
    EXPECT_EQ(f.bytesPerSector, 512);
    EXPECT_EQ(f.sectorsPerCluster, c.perCluster) << c.total;
    EXPECT_EQ(f.freeClusters, c.freeClusters) << c.total;
    EXPECT_EQ(f.totalClusters, c.totalClusters) << c.total;
    // A caller may multiply the three figures in signed 32-bit arithmetic. The largest result here
    // is 64 * 65535 * 512 = 2,147,450,880, just under 2^31; 128 sectors per cluster would turn it
    // negative.
    const std::int32_t product = static_cast<std::int32_t>(std::uint32_t{f.sectorsPerCluster} *
                                                           f.totalClusters * f.bytesPerSector);
    EXPECT_GE(product, 0);
  }
}

// The time word holds hours from bit 11, minutes from bit 5 and seconds halved, so 29 means 58
// seconds. The date word holds years since 1980 from bit 9, the month from bit 5 and the day. The
// last stamp has the largest year the field can hold, 127 for 2107.
TEST(DosTime, StampsRoundTripInTwoSecondSteps) {
  const pc::Stamp stamps[] = {
      {0, (1 << 5) | 1},                                         // 1980-01-01 00:00:00
      {(13 << 11) | (45 << 5) | 29, (44 << 9) | (2 << 5) | 29},  // 2024-02-29 13:45:58
      {(23 << 11) | (59 << 5) | 29, (127 << 9) | (12 << 5) | 31},
  };
  for (const pc::Stamp& stamp : stamps) {
    EXPECT_EQ(pc::kernel::stampOf(pc::kernel::timeOf(stamp)), stamp) << stamp.date;
  }
  // Time 0 is in 1970, which the date word cannot express, so it is held at the first day of 1980.
  EXPECT_EQ(pc::kernel::stampOf(0).date, (1 << 5) | 1);  // before 1980
}

}  // namespace
