// Names and paths: directories made and made current, `.` and `..`, the
// characters DOS refuses or folds, long paths and device names.

#include <cstddef>
#include <string>
#include <vector>

#include "dos_compare/scenarios/fixtures.h"
#include "dos_compare/scenarios/groups.h"
#include "dos_compare/steps.h"

namespace dos_compare {

using namespace steps;
using namespace fixtures;

namespace {

// A path of exactly `length` bytes, "C:\AAAAAAAA\BBBBBBBB...": components of
// eight letters, each of a letter of its own, and a shorter one where the
// length ends.
std::string pathOfLength(std::size_t length) {
  // The drive's two bytes count towards the length, so one full component ends at 11 bytes and
  // each further one adds 9: 20, 29, 38, 47, 56, 65.
  std::string path = "C:";
  char letter = 'A';
  while (path.size() < length) {
    path += '\\';
    // What is left once the separator is in: for a length of 64, the seventh component starts at
    // 57 bytes and has room for 7 letters.
    const std::size_t room = length - path.size();
    std::size_t take = room < 8 ? room : 8;
    // A separator with nothing after it would end the path instead.
    if (room - take == 1) --take;
    // At 66 the seventh component has room for 9; taking 8 would leave one byte, enough for a
    // separator only, so it takes 7 and the last byte but one is a separator before a single H.
    path += std::string(take, letter++);
  }
  return path;
}

}  // namespace

void addPathScenarios(std::vector<Scenario>& table) {
  // The order matters: each relative name is looked up in the directory the change before it left
  // current. REL.TXT goes into NEW, the first ".." leads back to the root and the second asks for
  // the root's own parent, and "SUB" is found only from the root. "..\README.TXT" then starts from
  // EMPTY, and "SUB\INNER.TXT" from the root again.
  table.push_back({.name = "directories",
                   .media = kEveryDisk,
                   .fixture = kBasic,
                   .steps = {
                       makeDirectory("C:\\NEW"),
                       makeDirectory("C:\\NEW"),
                       makeDirectory("C:\\MISSING\\X"),
                       makeDirectory("C:\\NEW\\DEEP\\"),
                       makeDirectory("C:\\"),
                       changeDirectory("C:\\NEW"),
                       labelled("rel", create("REL.TXT")),
                       close("rel"),
                       changeDirectory(".."),
                       changeDirectory(".."),
                       changeDirectory("C:\\README.TXT"),
                       changeDirectory("C:\\MISSING"),
                       changeDirectory("SUB"),
                       labelled("inner", open("INNER.TXT")),
                       close("inner"),
                       changeDirectory("C:\\SUB\\..\\EMPTY"),
                       getAttributes("..\\README.TXT"),
                       changeDirectory("\\"),
                       getAttributes("SUB\\INNER.TXT"),
                       changeDirectory("C:"),
                       changeDirectory(""),
                       // Last, since a DOS that takes them makes entries.
                       makeDirectory("C:\\README.TXT"),
                       makeDirectory("C:\\W*"),
                   }});

  // The two labelled opens go through SUB with dots that lead to an existing file, and are closed
  // again. The last two opens have no label, so no later step could close a handle they might
  // return; that is why they stay at the end.
  table.push_back({.name = "parent-of-root",
                   .media = {Medium::directory, Medium::floppy},
                   .fixture = kBasic,
                   .steps = {
                       labelled("up", open("C:\\SUB\\..\\README.TXT")),
                       close("up"),
                       labelled("here", open("C:\\SUB\\.\\INNER.TXT")),
                       close("here"),
                       getAttributes("C:\\SUB\\.."),
                       getAttributes("C:\\SUB\\."),
                       changeDirectory("C:\\.."),
                       findFirst("C:\\..\\*.*", 0x16),
                       open("C:\\SUB\\...\\README.TXT"),
                       open("C:\\..\\README.TXT"),
                   }});

  // A create is followed by a query under another spelling where the stored name may differ:
  // LONGFILENAME.TEXT is asked for as LONGFILE.TEX, cut to eight and three characters, and
  // "TRAILING." without its dot. The name of punctuation fills the same limits exactly, eight
  // characters before the dot and three after it. In the accented name the escape \x82 must be
  // followed by something other than a hexadecimal digit, which C++ would read as part of the
  // escape; the dot ends it.
  table.push_back({.name = "names",
                   .media = kEveryDisk,
                   .fixture = kBasic,
                   .steps = {
                       getAttributes("c:\\readme.txt"),
                       getAttributes("C:/SUB/INNER.TXT"),
                       getAttributes("C:\\\\SUB\\\\INNER.TXT"),
                       labelled("long", create("C:\\LONGFILENAME.TEXT")),
                       close("long"),
                       getAttributes("C:\\LONGFILE.TEX"),
                       labelled("dot", create("C:\\TRAILING.")),
                       close("dot"),
                       getAttributes("C:\\TRAILING"),
                       labelled("space", create("C:\\A B.TXT")),
                       close("space"),
                       labelled("odd", create("C:\\$~!#%&'(.){}")),
                       close("odd"),
                       labelled("accent", create(std::string("C:\\CAF\x82.TXT"))),
                       close("accent"),
                       getAttributes("C:\\CAFE.TXT"),
                       // The refusals last, since a DOS that does not refuse
                       // them keeps handles open.
                       create("C:\\A+B.TXT"),
                       create("C:\\A;B.TXT"),
                       create("C:\\A[1].TXT"),
                       create("C:\\A\"B.TXT"),
                       create("C:\\A.B.C"),
                       create("C:\\SUB<\\X.TXT"),
                       create("C:\\TAB\tX.TXT"),
                   }});

  // Names of no file: only on a directory, since DOSBox's FAT driver leaves
  // an entry for each, whose name is whatever its memory held.
  table.push_back({.name = "names-of-no-file",
                   .media = {Medium::directory},
                   .fixture = kBasic,
                   .steps = {
                       create("C:\\.PROFILE"),
                       makeDirectory("C:\\.CONFIG"),
                       getAttributes("C:\\.PROFILE"),
                       create("C:\\"),
                       create("C:"),
                   }});

  // The four lengths form two pairs: the path of 66 bytes is a directory H inside the one of 64,
  // and the path of 67 is an H inside the one of 65. Each longer path therefore needs its shorter
  // partner to have been made.
  const std::string at64 = pathOfLength(64);
  const std::string at65 = pathOfLength(65);
  const std::string at66 = pathOfLength(66);
  const std::string at67 = pathOfLength(67);
  std::vector<Step> lengths;
  // The directories on the way to the longest path, each 8 letters long.
  for (std::size_t length = 11; length < 64; length += 9) {
    // Runs for 11, 20, 29, 38, 47 and 56 bytes. Each path is the parent of the next, so they must
    // be made in this order, and the scenario's fixture is empty, so nothing else provides them.
    lengths.push_back(makeDirectory(pathOfLength(length)));
  }
  // Shortest first, which puts 64 before 66 and 65 before 67, parents before children.
  for (const std::string* path : {&at64, &at65, &at66, &at67}) {
    lengths.push_back(makeDirectory(*path));
    // Asks for the directory separately, so that its presence shows whatever the make before it
    // answered.
    lengths.push_back(getAttributes(*path));
  }
  lengths.push_back(changeDirectory(at64));
  // A relative name keeps the request short while the file's full path, in the directory of 64
  // bytes, comes to 70.
  lengths.push_back(labelled("in64", create("X.TXT")));
  lengths.push_back(close("in64"));
  lengths.push_back(changeDirectory(at65));
  lengths.push_back(changeDirectory(at66));
  lengths.push_back(changeDirectory(at67));
  // Back to the root, so that no directory of the long paths is current any more; the names that
  // follow are all absolute.
  lengths.push_back(changeDirectory("C:\\"));
  // 56 bytes and the 6 of "\Y.TXT" give a full path of 62, given in one piece.
  lengths.push_back(labelled("full", create(pathOfLength(56) + "\\Y.TXT")));
  lengths.push_back(close("full"));
  // 64 and 13 bytes make 77. It has no label, so no step closes a handle it might return.
  lengths.push_back(create(pathOfLength(64) + "\\TOO-LONG.TXT"));
  // The file the step "in64" asks for by its short name, now by its full path of 70 bytes.
  lengths.push_back(open(pathOfLength(64) + "\\X.TXT"));
  table.push_back({.name = "path-lengths", .media = kEveryDisk, .fixture = {}, .steps = lengths});

  // The fixture has no file called NUL, PRN, CON or CLOCK$, so an open that succeeds here does not
  // come from an entry of the fixture. The names are tried bare, with an extension, in a directory
  // that exists, in one that does not, and as a directory themselves. NUL is opened with mode 2,
  // for reading and writing, since the same handle is then used for both.
  table.push_back({.name = "device-names",
                   .media = kEveryDisk,
                   .fixture = kBasic,
                   .steps = {
                       labelled("nul", open("NUL", 2)),
                       write("nul", 100),
                       read("nul", 100),
                       close("nul"),
                       labelled("nulx", open("C:\\SUB\\NUL.TXT")),
                       close("nulx"),
                       labelled("prn", create("C:\\PRN")),
                       close("prn"),
                       labelled("con", open("CON.BAT")),
                       close("con"),
                       open("C:\\MISSING\\NUL"),
                       open("C:\\NUL\\X.TXT"),
                       remove("C:\\NUL"),
                       changeDirectory("C:\\NUL"),
                       getAttributes("C:\\NUL"),
                       findFirst("C:\\NUL", 0x00),
                       findFirst("C:\\SUB\\CON.TXT", 0x16),
                       findFirst("C:\\MISSING\\NUL", 0x00),
                       findFirst("C:\\NU?", 0x00),
                       findFirst("C:\\CLOCK$", 0x00),
                       // Last, since a DOS that takes it makes a directory.
                       makeDirectory("C:\\NUL"),
                   }});
}

}  // namespace dos_compare
