// The table of scenarios. Each names the requests the installer makes (and a
// few close to them), on the drives it meets: a host directory, floppy and
// hard-disk images, a full disk and a write-protected one.

#include <string>
#include <utility>

#include "dos_compare/scenario.h"
#include "dos_compare/steps.h"

namespace dos_compare {

namespace {

using namespace steps;

// Every find-next until the search ends, and one more.
void findRest(std::vector<Step>& into, int expected) {
  for (int i = 0; i <= expected; ++i) into.push_back(findNext());
}

FixtureEntry file(std::string path, std::uint32_t size, std::uint8_t attributes = 0) {
  return {std::move(path), size, attributes};
}
FixtureEntry directory(std::string path) {
  return {std::move(path) + "\\", 0, 0};
}

const std::vector<FixtureEntry> kBasic = {
    file("README.TXT", 100),
    directory("SUB"),
    file("SUB\\INNER.TXT", 10),
    directory("EMPTY"),
};

std::vector<FixtureEntry> withAttributes() {
  std::vector<FixtureEntry> entries = kBasic;
  entries.push_back(file("RO.TXT", 20, 0x01));
  entries.push_back(file("HID.TXT", 30, 0x02));
  entries.push_back(file("SYS.TXT", 40, 0x04));
  entries.push_back(file("SUB\\HIDDEN.TXT", 5, 0x02));
  return entries;
}

const std::vector<Medium> kEveryDisk = {Medium::directory, Medium::floppy, Medium::hardDisk};
const std::vector<Medium> kImages = {Medium::floppy, Medium::hardDisk};

// A path of exactly `length` bytes, "C:\AAAAAAAA\BBBBBBBB...": components of
// eight letters, each of a letter of its own, and a shorter one where the
// length ends.
std::string pathOfLength(std::size_t length) {
  std::string path = "C:";
  char letter = 'A';
  while (path.size() < length) {
    path += '\\';
    const std::size_t room = length - path.size();
    std::size_t take = room < 8 ? room : 8;
    // A separator with nothing after it would end the path instead.
    if (room - take == 1) --take;
    path += std::string(take, letter++);
  }
  return path;
}

// Files: made, opened in each mode, read, written, stamped, closed, and
// the handles they take.
void addFileScenarios(std::vector<Scenario>& table) {
  table.push_back({.name = "create-write-read",
                   .media = kEveryDisk,
                   .fixture = kBasic,
                   .steps = {
                       labelled("new", create("C:\\NEW.TXT")),
                       write("new", 1000),
                       write("new", 0),
                       close("new"),
                       labelled("again", open("C:\\NEW.TXT")),
                       read("again", 600),
                       read("again", 600),
                       read("again", 600),
                       close("again"),
                       labelled("sub", create("C:\\SUB\\NEW2.TXT", 0x20)),
                       write("sub", 4096),
                       close("sub"),
                   }});

  // The requests of the installer's own services, in their order: the
  // directory check (a search with the directory bit, going on while it
  // finds no directory), the file check, the copy through a 4,096-byte
  // buffer with the source's time, a failed copy's destination deleted, and
  // the target made current at the end.
  table.push_back({.name = "as-the-installer-does",
                   .media = kEveryDisk,
                   .fixture = kBasic,
                   .steps = {
                       findFirst("C:\\SUB", 0x10),
                       findFirst("C:\\README.TXT", 0x10),
                       findNext(),
                       findFirst("C:\\FK3", 0x10),
                       makeDirectory("C:\\FK3"),
                       findFirst("C:\\README.TXT", 0x27),
                       labelled("source", open("C:\\README.TXT", 0)),
                       getTime("source"),
                       labelled("target", create("C:\\FK3\\README.TXT", 0)),
                       read("source", 4096),
                       write("target", 100),
                       read("source", 4096),
                       setTime("target", kFixtureTime, kFixtureDate),
                       close("target"),
                       close("source"),
                       labelled("partial", create("C:\\FK3\\PARTIAL.TXT", 0)),
                       write("partial", 10),
                       close("partial"),
                       remove("C:\\FK3\\PARTIAL.TXT"),
                       getAttributes("C:\\FK3\\README.TXT"),
                       selectDrive(2),
                       changeDirectory("C:\\FK3"),
                       currentDrive(),
                       terminate(0),
                   }});

  table.push_back({.name = "open-modes",
                   .media = kEveryDisk,
                   .fixture = kBasic,
                   .steps = {
                       labelled("r", open("C:\\README.TXT", 0)),
                       labelled("w", open("C:\\README.TXT", 1)),
                       labelled("rw", open("README.TXT", 2)),
                       labelled("shared", open("C:\\README.TXT", 0x40)),
                       read("w", 10),
                       write("r", 10),
                       read("rw", 50),
                       write("rw", 10),
                       close("r"),
                       close("w"),
                       close("rw"),
                       close("shared"),
                       close("shared"),
                       open("C:\\MISSING.TXT"),
                       open("C:\\MISSING\\README.TXT"),
                       open("C:\\SUB"),
                       open("C:\\"),
                       open(""),
                       open("W:\\README.TXT"),
                       // Last, since a DOS that takes them gives handles.
                       open("C:\\README.TXT", 3),
                       open("C:\\*.TXT"),
                       open("C:\\SUB\\INNER.TXT\\X"),
                   }});

  table.push_back({.name = "create-over-entries",
                   .media = kEveryDisk,
                   .fixture = kBasic,
                   .steps = {
                       labelled("over", create("C:\\README.TXT")),
                       close("over"),
                       create("C:\\SUB"),
                       create("C:\\MISSING\\NEW.TXT"),
                       create("C:\\DIR.TXT", 0x10),
                       labelled("ro", create("C:\\MADE.RO", 0x01)),
                       write("ro", 10),
                       close("ro"),
                       open("C:\\MADE.RO", 2),
                       create("C:\\MADE.RO"),
                       create("C:\\NEW?.TXT"),
                       create("C:\\BAD.TXT", 0x80),
                   }});

  table.push_back({.name = "file-times",
                   .media = kEveryDisk,
                   .fixture = kBasic,
                   .steps = {
                       labelled("old", open("C:\\README.TXT")),
                       getTime("old"),
                       close("old"),
                       labelled("set", open("C:\\README.TXT", 2)),
                       setTime("set", 0x6000, 0x3021),
                       getTime("set"),
                       close("set"),
                       findFirst("C:\\README.TXT", 0),
                       labelled("new", create("C:\\NEW.TXT")),
                       write("new", 10),
                       setTime("new", 0x0000, 0x0021),
                       close("new"),
                       findFirst("C:\\NEW.TXT", 0),
                       labelled("late", open("C:\\SUB\\INNER.TXT", 2)),
                       setTime("late", 0x1234, 0x2345),
                       write("late", 3),
                       close("late"),
                       findFirst("C:\\SUB\\INNER.TXT", 0),
                       labelled("bad", open("C:\\README.TXT")),
                       onHandle(0x5702, "bad"),
                       close("bad"),
                       onNumber(0x5700, 19),
                   }});

  table.push_back({.name = "handles",
                   .media = kEveryDisk,
                   .fixture = kBasic,
                   .steps = {
                       labelled("h", open("C:\\README.TXT")),
                       close("h"),
                       close("h"),
                       onNumber(0x3E00, 19),
                       onNumber(0x3F00, 300),
                       onNumber(0x4000, 20),
                   }});

  std::vector<Step> lastHandle;
  for (int i = 0; i < 15; ++i) {
    lastHandle.push_back(labelled("h" + std::to_string(i), open("C:\\README.TXT")));
  }
  lastHandle.push_back(open("C:\\README.TXT"));
  lastHandle.push_back(create("C:\\ONE-MORE.TXT"));
  lastHandle.push_back(open("C:\\MISSING.TXT"));
  lastHandle.push_back(open("NUL"));
  lastHandle.push_back(close("h7"));
  lastHandle.push_back(labelled("last", create("C:\\LAST.TXT")));
  lastHandle.push_back(write("last", 5));
  lastHandle.push_back(open("C:\\README.TXT"));
  table.push_back({.name = "last-free-handle",
                   .media = {Medium::directory, Medium::floppy},
                   .fixture = kBasic,
                   .steps = lastHandle});

  table.push_back({.name = "terminate-with-open-files",
                   .media = kEveryDisk,
                   .fixture = kBasic,
                   .steps = {
                       labelled("new", create("C:\\OPEN.TXT")),
                       write("new", 300),
                       labelled("old", open("C:\\README.TXT", 1)),
                       write("old", 7),
                       terminate(7),
                   }});
}

// Attributes: asked for, set, and in the way of a create, an open or a
// delete.
void addAttributeScenarios(std::vector<Scenario>& table) {
  table.push_back({.name = "get-attributes",
                   .media = kEveryDisk,
                   .fixture = kBasic,
                   .steps = {
                       getAttributes("C:\\README.TXT"),
                       getAttributes("C:\\SUB\\INNER.TXT"),
                       getAttributes("C:\\SUB"),
                       getAttributes("C:\\SUB\\"),
                       getAttributes("C:\\"),
                       getAttributes("C:\\MISSING.TXT"),
                       getAttributes("C:\\MISSING\\X.TXT"),
                       getAttributes("C:\\*.TXT"),
                       named(0x4302, "C:\\README.TXT"),
                   }});

  table.push_back({.name = "set-attributes",
                   .media = kEveryDisk,
                   .fixture = kBasic,
                   .steps = {
                       setAttributes("C:\\README.TXT", 0x01),
                       getAttributes("C:\\README.TXT"),
                       open("C:\\README.TXT", 1),
                       setAttributes("C:\\README.TXT", 0x06),
                       getAttributes("C:\\README.TXT"),
                       findFirst("C:\\README.TXT", 0x00),
                       setAttributes("C:\\README.TXT", 0x10),
                       setAttributes("C:\\SUB", 0x00),
                       setAttributes("C:\\MISSING.TXT", 0x00),
                   }});

  table.push_back({.name = "attributes-in-the-way",
                   .media = kImages,
                   .fixture = withAttributes(),
                   .steps = {
                       labelled("hid", create("C:\\HID.TXT", 0x02)),
                       close("hid"),
                       labelled("ro", open("C:\\RO.TXT", 0)),
                       close("ro"),
                       labelled("sys", open("C:\\SYS.TXT", 2)),
                       close("sys"),
                       remove("C:\\SUB\\HIDDEN.TXT"),
                       // The refusals last, since a DOS that does not refuse
                       // them keeps handles open.
                       create("C:\\RO.TXT"),
                       create("C:\\HID.TXT"),
                       create("C:\\SYS.TXT"),
                       open("C:\\RO.TXT", 1),
                       open("C:\\RO.TXT", 2),
                       remove("C:\\RO.TXT"),
                       remove("C:\\SYS.TXT"),
                   }});

  table.push_back({.name = "delete",
                   .media = kEveryDisk,
                   .fixture = kBasic,
                   .steps = {
                       remove("C:\\README.TXT"),
                       remove("C:\\README.TXT"),
                       remove("C:\\EMPTY"),
                       remove("C:\\MISSING\\X.TXT"),
                       remove("C:\\SUB\\*.XYZ"),
                       labelled("held", open("C:\\SUB\\INNER.TXT")),
                       remove("C:\\SUB\\INNER.TXT"),
                       close("held"),
                       remove("SUB\\INNER.TXT"),
                   }});
}

// Names and paths: directories made and made current, `.` and `..`, the
// characters DOS refuses or folds, long paths and device names.
void addPathScenarios(std::vector<Scenario>& table) {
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

  const std::string at64 = pathOfLength(64);
  const std::string at65 = pathOfLength(65);
  const std::string at66 = pathOfLength(66);
  const std::string at67 = pathOfLength(67);
  std::vector<Step> lengths;
  // The directories on the way to the longest path, each 8 letters long.
  for (std::size_t length = 11; length < 64; length += 9) {
    lengths.push_back(makeDirectory(pathOfLength(length)));
  }
  for (const std::string* path : {&at64, &at65, &at66, &at67}) {
    lengths.push_back(makeDirectory(*path));
    lengths.push_back(getAttributes(*path));
  }
  lengths.push_back(changeDirectory(at64));
  lengths.push_back(labelled("in64", create("X.TXT")));
  lengths.push_back(close("in64"));
  lengths.push_back(changeDirectory(at65));
  lengths.push_back(changeDirectory(at66));
  lengths.push_back(changeDirectory(at67));
  lengths.push_back(changeDirectory("C:\\"));
  lengths.push_back(labelled("full", create(pathOfLength(56) + "\\Y.TXT")));
  lengths.push_back(close("full"));
  lengths.push_back(create(pathOfLength(64) + "\\TOO-LONG.TXT"));
  lengths.push_back(open(pathOfLength(64) + "\\X.TXT"));
  table.push_back({.name = "path-lengths", .media = kEveryDisk, .fixture = {}, .steps = lengths});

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

// Searches: masks, wildcards, the label, and the end of a search.
void addSearchScenarios(std::vector<Scenario>& table) {
  std::vector<Step> finds = {
      findFirst("C:\\*.*", 0x00),
  };
  findRest(finds, 1);
  finds.push_back(findFirst("C:\\*.*", 0x10));
  findRest(finds, 3);
  finds.push_back(findFirst("C:\\*.*", 0x16));
  findRest(finds, 6);
  finds.push_back(findFirst("C:\\SUB\\*.*", 0x16));
  findRest(finds, 3);
  finds.push_back(findFirst("C:\\SUB\\*", 0x10));
  finds.push_back(findFirst("C:\\*.TXT", 0x02));
  findRest(finds, 2);
  finds.push_back(findFirst("C:\\?????.TXT", 0x00));
  finds.push_back(findFirst("C:\\R*", 0x00));
  finds.push_back(findFirst("C:\\SUB", 0x00));
  finds.push_back(findFirst("C:\\SUB", 0x10));
  finds.push_back(findFirst("C:\\NOTHING.*", 0x16));
  finds.push_back(findFirst("C:\\MISSING\\*.*", 0x16));
  finds.push_back(findFirst("C:\\", 0x16));
  finds.push_back(findFirst("C:\\SUB\\", 0x16));
  finds.push_back(findFirst("C:\\README.TXT\\*.*", 0x16));
  finds.push_back(findFirst("C:\\*.*", 0x08));
  finds.push_back(findNext());
  table.push_back({.name = "find", .media = kImages, .fixture = withAttributes(), .steps = finds});

  // DOS lists a label only where the mask asks for it, and a mask of the
  // label bit alone looks for the label in the root whatever the path says.
  table.push_back({.name = "volume-label",
                   .media = kImages,
                   .fixture = kBasic,
                   .steps =
                       {
                           findFirst("C:\\*.*", 0x08),
                           findNext(),
                           findFirst("C:\\SUB\\*.*", 0x08),
                           findFirst("C:\\*.*", 0x3F),
                           findNext(),
                           findFirst("C:\\*.*", 0x16),
                           findFirst("C:\\FK3*.*", 0x08),
                           findFirst("C:\\X*.*", 0x08),
                           findFirst("C:\\FK3DISK1.234", 0x00),
                           getAttributes("C:\\FK3DISK1.234"),
                       },
                   .label = "FK3DISK1234"});

  table.push_back({.name = "find-in-a-directory",
                   .media = {Medium::directory},
                   .fixture = kBasic,
                   .steps = {
                       findFirst("C:\\*.*", 0x10),
                       findFirst("C:\\*.TXT", 0x16),
                       findNext(),
                       findFirst("C:\\SUB\\*.*", 0x16),
                       findNext(),
                       findNext(),
                       findNext(),
                       findFirst("C:\\SUB\\I*", 0x00),
                       findFirst("C:\\R*", 0x00),
                       findFirst("C:\\SUB", 0x10),
                       findFirst("C:\\NOTHING.*", 0x16),
                       findFirst("C:\\MISSING\\*.*", 0x16),
                       findFirst("C:\\", 0x16),
                   }});
}

// Drives and disks: the current drive, free space, a full disk and a
// write-protected one.
void addDiskScenarios(std::vector<Scenario>& table) {
  table.push_back({.name = "drives",
                   .media = kEveryDisk,
                   .fixture = kBasic,
                   .steps = {
                       currentDrive(),
                       selectDrive(3),
                       currentDrive(),
                       labelled("d", create("ON-D.TXT")),
                       close("d"),
                       selectDrive(22),
                       currentDrive(),
                       selectDrive(2),
                       currentDrive(),
                       getAttributes("D:\\ON-D.TXT"),
                       getAttributes("W:\\X.TXT"),
                       diskFree(0),
                       diskFree(3),
                       diskFree(4),
                       diskFree(23),
                   }});

  std::vector<Step> filling = {labelled("big", create("C:\\BIG.BIN"))};
  for (int i = 0; i < 6; ++i) filling.push_back(write("big", kPatternBytes));
  filling.push_back(close("big"));
  filling.push_back(diskFree(0));
  filling.push_back(labelled("empty", create("C:\\EMPTY.BIN")));
  filling.push_back(write("empty", 1));
  filling.push_back(close("empty"));
  filling.push_back(makeDirectory("C:\\NEWDIR"));
  filling.push_back(remove("C:\\BIG.BIN"));
  filling.push_back(diskFree(0));
  filling.push_back(makeDirectory("C:\\NEWDIR"));
  table.push_back({.name = "full-disk",
                   .media = {Medium::smallFloppy},
                   .fixture = {file("README.TXT", 100)},
                   .steps = filling});

  std::vector<Step> rootFull;
  for (int i = 0; i < 64; ++i) {
    const std::string label = "f" + std::to_string(i);
    rootFull.push_back(labelled(label, create("C:\\F" + std::to_string(i) + ".TXT")));
    rootFull.push_back(close(label));
  }
  rootFull.push_back(makeDirectory("C:\\ONEMORE"));
  rootFull.push_back(labelled("sub", create("C:\\SUB\\DEEPER.TXT")));
  rootFull.push_back(close("sub"));
  table.push_back({.name = "full-root-directory",
                   .media = {Medium::smallFloppy},
                   .fixture = {directory("SUB")},
                   .steps = rootFull});

  table.push_back({.name = "write-protected",
                   .media = {Medium::readOnlyDirectory},
                   .fixture = kBasic,
                   .steps = {
                       labelled("r", open("C:\\README.TXT")),
                       read("r", 200),
                       close("r"),
                       labelled("w", open("C:\\README.TXT", 1)),
                       write("w", 10),
                       close("w"),
                       labelled("rw", open("C:\\README.TXT", 2)),
                       close("rw"),
                       create("C:\\NEW.TXT"),
                       create("C:\\README.TXT"),
                       makeDirectory("C:\\NEW"),
                       remove("C:\\README.TXT"),
                       setAttributes("C:\\README.TXT", 0x01),
                       getAttributes("C:\\README.TXT"),
                       diskFree(0),
                       findFirst("C:\\*.*", 0x16),
                   }});
}

}  // namespace

const std::vector<Scenario>& scenarios() {
  static const std::vector<Scenario> table = [] {
    std::vector<Scenario> made;
    addFileScenarios(made);
    addAttributeScenarios(made);
    addPathScenarios(made);
    addSearchScenarios(made);
    addDiskScenarios(made);
    return made;
  }();
  return table;
}

}  // namespace dos_compare
