#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "copy_outcome.h"
#include "program.h"
#include "sandbox.h"

namespace reliability {
namespace {

namespace fs = std::filesystem;

// A drive small enough that its clusters are 512 bytes, so that the free
// space below is exactly the installer's minimum and file sizes in whole
// sectors fill it at a known file.
const std::string kSmallDisk = ",size=1048576,free=362496";

void fillSource(const fs::path& source, const std::function<std::size_t(int)>& sizeOf) {
  const auto& names = expectedManifest();
  for (int i = 1; i <= static_cast<int>(names.size()); ++i) {
    std::string bytes(sizeOf(i), '\0');
    for (std::size_t b = 0; b < bytes.size(); ++b) bytes[b] = static_cast<char>(b * 7 + i);
    writeFile(source / names[i - 1], bytes);
  }
}

struct Layout {
  fs::path source;  // drive A
  fs::path target;  // drive C
  fs::path installed() const { return target / "FK3"; }
};

struct FaultCase {
  const char* name;
  std::function<void(const Layout&)> prepare;  // after A holds the demo disk
  std::string sourceOptions;
  std::string targetOptions;
  std::string keys;
  std::string errorText;
  FailedFile failed;
  std::vector<std::string> preexisting;
};

// Keys for a fresh target and for one that is already there (yes to the
// overwrite question); "xx" presses a key at the disk prompt and at the end.
const std::string kFresh = "{Enter}{Enter}xx";
const std::string kExisting = "{Enter}Y{Enter}xx";

std::vector<FaultCase> faultCases() {
  return {
      {"MissingSourceFile",
       [](const Layout& l) { fs::remove(l.source / "FK.CFG"); },
       "",
       "",
       kFresh,
       "File not found",
       FailedFile::absent(3),
       {}},
      {"FullDiskAtTheFirstFile",
       [](const Layout& l) { fillSource(l.source, [](int i) { return i == 1 ? 400384 : 512; }); },
       "",
       kSmallDisk,
       kFresh,
       "Disk is full",
       FailedFile::absent(1),
       {}},
      // 32 sectors each: 22 files take 704 of the 708 free sectors.
      {"FullDiskAtAMiddleFile",
       [](const Layout& l) { fillSource(l.source, [](int) { return 16384; }); },
       "",
       kSmallDisk,
       kFresh,
       "Disk is full",
       FailedFile::absent(23),
       {}},
      // 35 files of 20 sectors leave 8 sectors for the last file of 16.
      {"FullDiskAtTheLastFile",
       [](const Layout& l) { fillSource(l.source, [](int i) { return i == 36 ? 8192 : 10240; }); },
       "",
       kSmallDisk,
       kFresh,
       "Disk is full",
       FailedFile::absent(36),
       {}},
      {"ReadOnlyDestination",
       [](const Layout& l) {
         fs::create_directories(l.installed());
         writeFile(l.installed() / "FK.HLP", "help of an older version");
         fs::permissions(l.installed() / "FK.HLP", fs::perms::owner_read | fs::perms::group_read);
       },
       "",
       "",
       kExisting,
       "Read-only conflict",
       FailedFile::unchanged(2, "help of an older version"),
       {}},
      {"DestinationIsADirectory",
       [](const Layout& l) { fs::create_directories(l.installed() / "FK.CFG"); },
       "",
       "",
       kExisting,
       "Access denied",
       FailedFile::directory(3),
       {}},
      {"BadSectorInTheFirstBlock",
       nullptr,
       ",bad=FK.HLP",
       "",
       kFresh,
       "Device I/O error",
       FailedFile::partial(2, 0),
       {}},
      // The first 4,096-byte block reads; the one holding byte 5,000 fails.
      {"BadSectorInALaterBlock",
       nullptr,
       ",bad=FK.HLP@5000",
       "",
       kFresh,
       "Device I/O error",
       FailedFile::partial(2, 4096),
       {}},
      {"WriteProtectedTarget",
       [](const Layout& l) {
         fs::create_directories(l.installed());
         writeFile(l.installed() / "README.DOC", "kept");
       },
       "",
       ",readonly",
       kExisting,
       "Write protect violation",
       FailedFile::absent(1),
       {"README.DOC"}},
  };
}

// Cases show by name in test output.
void PrintTo(const FaultCase& fault, std::ostream* out) {
  *out << fault.name;
}

class CopyFailure : public ::testing::TestWithParam<FaultCase> {};

TEST_P(CopyFailure, ShowsItsErrorBoxEndsWith2AndLeavesTheTargetAsTheCopyLeftIt) {
  const FaultCase& fault = GetParam();
  TempDir sandbox{"fk3-rel"};
  const Layout layout{sandbox.path() / "a", sandbox.path() / "c"};
  copySampleDisk(layout.source);
  fs::create_directories(layout.target);
  if (fault.prepare) fault.prepare(layout);
  const Tree source = snapshot(layout.source);

  const ProgramRun run = runProgram(
      {"--drive", "A=" + layout.source.string() + ",floppy" + fault.sourceOptions, "--drive",
       "C=" + layout.target.string() + fault.targetOptions, "--keys", fault.keys},
      sandbox.path() / "screen.txt");

  EXPECT_EQ(run.status, 2) << run.err;
  EXPECT_EQ(run.reportFault, "");
  EXPECT_EQ(checkErrorBox(run.screen, fault.errorText), "");
  EXPECT_EQ(checkCopiedUpTo(layout.installed(), layout.source, fault.failed, fault.preexisting),
            "");
  EXPECT_EQ(difference(source, snapshot(layout.source)), "");
}

INSTANTIATE_TEST_SUITE_P(FromTheCommandLine, CopyFailure, ::testing::ValuesIn(faultCases()),
                         [](const auto& test) { return std::string(test.param.name); });

// A destination name longer than DOS takes: the path is accepted, the
// directory made, and the copy stops at the first name that no longer fits.
TEST(CopyFailureFromTheCommandLine, DestinationNameTooLongStopsAtThatFile) {
  TempDir sandbox{"fk3-rel"};
  const Layout layout{sandbox.path() / "a", sandbox.path() / "c"};
  copySampleDisk(layout.source);
  // 52 characters: + "\FK.COM" fits in 64, + "\FKUPDATE.COM" does not.
  const std::string parents = "AAAAAAAA\\BBBBBBBB\\CCCCCCCC\\DDDDDDDD\\EEEEEEEE";
  const std::string path = "C:\\" + parents + "\\FFFF";
  ASSERT_EQ(path.size(), 52u);
  fs::create_directories(layout.target / "AAAAAAAA/BBBBBBBB/CCCCCCCC/DDDDDDDD/EEEEEEEE");

  const ProgramRun run =
      runProgram({"--drive", "A=" + layout.source.string() + ",floppy", "--drive",
                  "C=" + layout.target.string(), "--keys", path + "{Enter}{Enter}xx"},
                 sandbox.path() / "screen.txt");

  EXPECT_EQ(run.status, 2) << run.err;
  EXPECT_EQ(run.reportFault, "");
  EXPECT_EQ(checkErrorBox(run.screen, "Bad filename"), "");
  const fs::path installed = layout.target / "AAAAAAAA/BBBBBBBB/CCCCCCCC/DDDDDDDD/EEEEEEEE/FFFF";
  EXPECT_EQ(checkCopiedUpTo(installed, layout.source, FailedFile::absent(4)), "");
}

// Two drives that reach the same host files: copying a file onto itself
// must be refused before the destination is truncated, so the source keeps
// its data and the run reports the failure.
struct AliasCase {
  const char* name;
  bool throughALink;  // C:\FK3 is a link, inside C's directory, to the source
};

void PrintTo(const AliasCase& alias, std::ostream* out) {
  *out << alias.name;
}

class SourceIsTheTarget : public ::testing::TestWithParam<AliasCase> {};

TEST_P(SourceIsTheTarget, RefusesToTruncateTheSource) {
  TempDir sandbox{"fk3-rel"};
  const fs::path c = sandbox.path() / "c";
  const fs::path source = GetParam().throughALink ? c / "SRC" : c / "FK3";
  copySampleDisk(source);
  if (GetParam().throughALink) fs::create_directory_symlink("SRC", c / "FK3");
  const Tree before = snapshot(source);

  const ProgramRun run = runProgram({"--drive", "A=" + source.string() + ",floppy", "--drive",
                                     "C=" + c.string(), "--keys", kExisting},
                                    sandbox.path() / "screen.txt");

  EXPECT_EQ(run.status, 2) << run.err;
  EXPECT_EQ(run.reportFault, "");
  EXPECT_EQ(checkErrorBox(run.screen, "Access denied"), "");
  EXPECT_EQ(difference(before, snapshot(source)), "");
}

INSTANTIATE_TEST_SUITE_P(FromTheCommandLine, SourceIsTheTarget,
                         ::testing::Values(AliasCase{"SameDirectory", false},
                                           AliasCase{"ThroughALink", true}),
                         [](const auto& test) { return std::string(test.param.name); });

// Failures the flow meets before any copy: it refuses and asks again, so a
// script that runs out ends with 65, and a script that gives up with 3.
struct RefusalCase {
  const char* name;
  std::vector<std::string> drives;  // "A" and "C" stand for the layout's directories
  std::string keys;
  int status;
  int row;
  std::string rowText;
  bool targetCreated;  // C:\FK3 exists afterwards
};

std::vector<RefusalCase> refusalCases() {
  const std::string prompt =
      "     Insert the FolioKeeperSuite 3 disk in Drive A: and Press a key...";
  return {
      {"NoDiskInTheDrive",
       {"--no-disk", "A", "--drive", "C=C"},
       "{Enter}{Enter}xx",
       65,
       6,
       prompt,
       true},
      {"FloppyWithoutItsDirectory",
       {"--drive", "A=A/gone,floppy", "--drive", "C=C"},
       "{Enter}{Enter}xx",
       65,
       6,
       prompt,
       true},
      {"NoDiskThenEsc",
       {"--no-disk", "A", "--drive", "C=C"},
       "{Enter}{Enter}x{Esc}",
       3,
       23,
       "ESC EXIT",
       true},
      {"WriteProtectedTargetCannotBeCreated",
       {"--drive", "A=A,floppy", "--drive", "C=C,readonly"},
       "{Enter}",
       65,
       22,
       "     Unable to create directory.  Please re-enter the target pathname.",
       false},
      {"WriteProtectedTargetThenEsc",
       {"--drive", "A=A,floppy", "--drive", "C=C,readonly"},
       "{Enter}x{Esc}",
       3,
       23,
       "ESC EXIT",
       false},
  };
}

void PrintTo(const RefusalCase& refusal, std::ostream* out) {
  *out << refusal.name;
}

class CopyRefusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(CopyRefusal, AsksAgainAndChangesNothingOnTheSource) {
  const RefusalCase& refusal = GetParam();
  TempDir sandbox{"fk3-rel"};
  const fs::path a = sandbox.path() / "a";
  const fs::path c = sandbox.path() / "c";
  copySampleDisk(a);
  fs::create_directories(c);
  std::vector<std::string> arguments;
  for (std::string argument : refusal.drives) {
    if (argument.starts_with("A=A")) argument = "A=" + a.string() + argument.substr(3);
    if (argument.starts_with("C=C")) argument = "C=" + c.string() + argument.substr(3);
    arguments.push_back(argument);
  }
  arguments.insert(arguments.end(), {"--keys", refusal.keys});
  const Tree before = snapshot(a);

  const ProgramRun run = runProgram(arguments, sandbox.path() / "screen.txt");

  EXPECT_EQ(run.status, refusal.status) << run.err;
  EXPECT_EQ(run.reportFault, "");
  EXPECT_EQ(screenRow(run.screen, refusal.row), refusal.rowText);
  EXPECT_EQ(fs::is_directory(c / "FK3"), refusal.targetCreated);
  if (refusal.targetCreated) {
    EXPECT_TRUE(fs::is_empty(c / "FK3"));
  }
  EXPECT_EQ(difference(before, snapshot(a)), "");
}

INSTANTIATE_TEST_SUITE_P(FromTheCommandLine, CopyRefusal, ::testing::ValuesIn(refusalCases()),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace reliability
