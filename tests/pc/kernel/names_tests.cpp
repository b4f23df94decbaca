// The pure parts of the kernel: the path resolver, host names, the figures
// of function 36h and DOS time stamps.

#include <gtest/gtest.h>

#include <string>

#include "pc/kernel/disk_figures.h"
#include "pc/kernel/dos_name.h"
#include "pc/kernel/dos_time.h"
#include "pc/kernel/path_resolver.h"

namespace {

using pc::kernel::Path;
using pc::kernel::ResolvePath;
using pc::kernel::Wildcards;

std::string joined(const pc::kernel::ResolvedPath& resolved) {
  std::string text(1, static_cast<char>('A' + resolved.drive));
  text += ":\\";
  for (std::size_t i = 0; i < resolved.path.size(); ++i) {
    if (i) text += '\\';
    text += resolved.path[i];
  }
  if (resolved.trailingSeparator) text += '\\';
  return text;
}

TEST(ResolvePath, FollowsTheDosRules) {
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
  const Case cases[] = {
      {"C:\\FK3", none, 0, "C:\\FK3"},
      {"c:/fk3/readme.txt", none, 0, "C:\\FK3\\README.TXT"},
      {"README.TXT", none, 0, "C:\\FK3\\SUB\\README.TXT"},
      {"D:FILE", none, 0, "D:\\WORK\\FILE"},
      {"..\\X", none, 0, "C:\\FK3\\X"},
      {"C:\\A\\.\\B\\..\\C", none, 0, "C:\\A\\C"},
      {"C:\\\\A//B", none, 0, "C:\\A\\B"},
      {"C:\\LONGFILENAME.TEXT", none, 0, "C:\\LONGFILE.TEX"},
      {"C:\\FOO.", none, 0, "C:\\FOO"},
      {"C:\\MY FILE.TX ", none, 0, "C:\\MY FILE.TX"},
      {"C:\\FK3\\", none, 0, "C:\\FK3\\"},
      {"C:\\", none, 0, "C:\\"},
      {"C:", none, 0, "C:\\FK3\\SUB"},
      {"\\\x84rger", none, 0, "C:\\\x8ERGER"},
      {"C:\\*.*", any, 0, "C:\\????????.???"},
      {"C:\\A*B.T*X", any, 0, "C:\\A???????.T??"},
      {"", none, 2, ""},
      {"C:\\..", none, 3, ""},
      {"C:\\FK3\\..\\..\\X", none, 3, ""},
      {"..\\..\\..\\ETC", none, 3, ""},
      {"1:\\X", none, 3, ""},
      {"C:\\A+B", none, 2, ""},
      {"C:\\A+B\\C", none, 3, ""},
      {"C:\\A.B.C", none, 2, ""},
      {"C:\\.PROFILE", none, 2, ""},
      {"C:\\...", none, 2, ""},
      {"C:\\A\tB", none, 2, ""},
      {"C:\\A:B", none, 2, ""},
      {"C:\\A\x01", none, 2, ""},
      {"C:\\*.TXT", none, 2, ""},
      {"C:\\*.TXT", path, 3, ""},
      {"C:\\D?R\\X", any, 3, ""},
      {std::string(200, 'A'), none, 2, ""},
      {"C:\\" + std::string(130, 'A'), none, 3, ""},
  };
  for (const Case& c : cases) {
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(c.name.data()),
                                              c.name.size());
    const auto resolved = ResolvePath(bytes, 2, current, c.wildcards);
    EXPECT_EQ(resolved.error, c.error) << c.name;
    if (c.error == 0 && resolved.error == 0) {
      EXPECT_EQ(joined(resolved), c.canonical) << c.name;
    }
  }
}

TEST(ResolvePath, ACanonicalPathLongerThanDosAllowsIsRefused) {
  std::array<Path, 26> current{};
  current[2] = Path(7, "ABCDEFGH");  // "C:\" and 62 bytes
  std::string name = "ABCDEFGH";
  for (int i = 0; i < 7; ++i) name += "\\ABCDEFGH";
  const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(name.data()),
                                            name.size());
  EXPECT_EQ(ResolvePath(bytes, 2, current, Wildcards::allowed).error, 2);
}

TEST(HostNames, OnlyComplete83NamesAreVisible) {
  struct Case {
    std::string host;
    std::optional<std::string> dos;
  };
  const Case cases[] = {
      {"README.TXT", "README.TXT"},
      {"readme.txt", "README.TXT"},
      {"FK3", "FK3"},
      {"My File", "MY FILE"},
      {"\xC3\xA4rger.txt",
       "\x8E"
       "RGER.TXT"},  // UTF-8 a-umlaut
      {"longfilename.txt", std::nullopt},
      {"a.text", std::nullopt},
      {".profile", std::nullopt},
      {"a.b.c", std::nullopt},
      {"trail.", std::nullopt},
      {"what?", std::nullopt},
      {"a+b", std::nullopt},
      {"tab\there", std::nullopt},
      {"\xE2\x82\xAC", std::nullopt},  // the euro sign is not in code page 437
      {"\xFF\xFE", std::nullopt},
      // Overlong forms of '.' and 'A' would make second host names of A.B and A.
      {"A\xC0\xAE"
       "B",
       std::nullopt},
      {"\xE0\x81\x81", std::nullopt},
      {"", std::nullopt},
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
      {"????????.???", "README.TXT", true},
      {"????????.???", ".", true},
      {"????????", "..", true},
      {"????????", "README.TXT", false},
      {"R?????.T??", "README.TXT", true},
      {"README.T?T", "README.DOC", false},
      {"FK3", "FK3", true},
      {"FK3", "FK3.DAT", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fcbMatches(toFcb(c.pattern), toFcb(c.name)), c.match) << c.pattern << " " << c.name;
  }
  EXPECT_EQ(pc::kernel::fromFcb(toFcb("A.B")), "A.B");
  EXPECT_EQ(pc::kernel::fromFcb(toFcb("NOEXT")), "NOEXT");
}

TEST(DiskFigures, MultiplesOf512AreExactAndLargeDisksAreCapped) {
  struct Case {
    std::uint64_t total, free;
    std::uint16_t perCluster, freeClusters, totalClusters;
  };
  const Case cases[] = {
      {2'097'152, 204'800, 1, 400, 4096},
      {104'857'600, 40'960'000, 4, 20000, 51200},
      {33'553'920, 33'553'920, 1, 65535, 65535},
      {33'554'432, 512, 2, 0, 32768},  // 512 bytes are less than a cluster
      {1'000'000'000'000ull, 500'000'000'000ull, 64, 65535, 65535},
      {1'000'000, 2'000'000, 1, 1953, 1953},  // free never above the total
  };
  for (const Case& c : cases) {
    const pc::kernel::DiskFigures f = pc::kernel::figuresFor(c.total, c.free);
    EXPECT_EQ(f.bytesPerSector, 512);
    EXPECT_EQ(f.sectorsPerCluster, c.perCluster) << c.total;
    EXPECT_EQ(f.freeClusters, c.freeClusters) << c.total;
    EXPECT_EQ(f.totalClusters, c.totalClusters) << c.total;
    const std::int32_t product = static_cast<std::int32_t>(std::uint32_t{f.sectorsPerCluster} *
                                                           f.totalClusters * f.bytesPerSector);
    EXPECT_GE(product, 0);
  }
}

TEST(DosTime, StampsRoundTripInTwoSecondSteps) {
  const pc::kernel::Stamp stamps[] = {
      {0, (1 << 5) | 1},                                         // 1980-01-01 00:00:00
      {(13 << 11) | (45 << 5) | 29, (44 << 9) | (2 << 5) | 29},  // 2024-02-29 13:45:58
      {(23 << 11) | (59 << 5) | 29, (127 << 9) | (12 << 5) | 31},
  };
  for (const pc::kernel::Stamp& stamp : stamps) {
    EXPECT_EQ(pc::kernel::stampOf(pc::kernel::timeOf(stamp)), stamp) << stamp.date;
  }
  EXPECT_EQ(pc::kernel::stampOf(0).date, (1 << 5) | 1);  // before 1980
}

}  // namespace
