// Files: made, opened in each mode, read, written, stamped, closed, and
// the handles they take.

#include <string>
#include <vector>

#include "dos_compare/scenarios/fixtures.h"
#include "dos_compare/scenarios/groups.h"
#include "dos_compare/steps.h"

namespace dos_compare {

using namespace steps;
using namespace fixtures;

// A step finds its handle by the label of an earlier step, so a label has to be given before it is
// used. Labels count within one scenario, which is why "new" can return in several of them.
void addFileScenarios(std::vector<Scenario>& table) {
  // A write of 0 bytes sets the file's length to the current position, here 1000, so it changes
  // nothing. The three reads of 600 should then bring 600, 400 and 0 bytes, the last being the end
  // of the file.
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

  // Four handles are open on README.TXT at once, one of them with sharing bits (40h) in its mode.
  // The read through "w" and the write through "r" go against the modes they were opened with, and
  // the write through "rw" starts where its read stopped. "shared" is closed twice to get the
  // answer for a handle that is no longer open.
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

  // Creating over README.TXT cuts it to nothing. MADE.RO is made read-only, yet the handle from
  // its creation can still write; the attribute bears on the later open for writing and on the
  // second create. The other requests try a directory's name, a missing directory, a wildcard, and
  // attributes 10h and 80h.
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

  // Times and dates are in DOS packed form: 6000h and 3021h are 12:00:00 on 2004-01-01, and 0021h
  // is 1980-01-01, the earliest date. "late" is stamped before its write, so the search after the
  // close shows whether the set time or the time of the write remains. The last two requests try
  // AL=02h, beyond get and set, and a handle that was not opened here.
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

  // A process has 20 handles by default, 0 to 19. So 19 is a valid number with nothing open on it,
  // 20 is the first past the table, and 300 does not even fit in a byte.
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
  // Five of the 20 handles are the standard devices, so 15 opens take the rest, 5 to 19.
  for (int i = 0; i < 15; ++i) {
    lastHandle.push_back(labelled("h" + std::to_string(i), open("C:\\README.TXT")));
  }
  lastHandle.push_back(open("C:\\README.TXT"));
  lastHandle.push_back(create("C:\\ONE-MORE.TXT"));
  // With no handle free, a missing file has two reasons to fail; the answer shows which one DOS
  // reports.
  lastHandle.push_back(open("C:\\MISSING.TXT"));
  // A device needs a handle as much as a file does.
  lastHandle.push_back(open("NUL"));
  // This gives back a single handle, number 12 if they were handed out from 5 upward. The create
  // below takes it, and the final open meets a full table again.
  lastHandle.push_back(close("h7"));
  lastHandle.push_back(labelled("last", create("C:\\LAST.TXT")));
  lastHandle.push_back(write("last", 5));
  lastHandle.push_back(open("C:\\README.TXT"));
  table.push_back({.name = "last-free-handle",
                   .media = {Medium::directory, Medium::floppy},
                   .fixture = kBasic,
                   .steps = lastHandle});

  // Neither file is closed before the program ends, so the 300 bytes and the 7 written over the
  // start of README.TXT reach the disk only if terminating closes the handles. The request to
  // terminate has to come last, since nothing can run after it.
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

}  // namespace dos_compare
