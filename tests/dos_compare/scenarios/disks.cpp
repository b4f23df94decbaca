// Drives and disks: the current drive, free space, a full disk and a
// write-protected one.

#include <string>
#include <vector>

#include "dos_compare/scenarios/fixtures.h"
#include "dos_compare/scenarios/groups.h"
#include "dos_compare/steps.h"

namespace dos_compare {

using namespace steps;
using namespace fixtures;

// Selecting a drive counts from 0 for A, while asking for free space counts from 1 and takes 0 as
// the current drive. Drive C is therefore 2 in selectDrive and 3 in diskFree, and W is 22 and 23.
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
  // Six writes of 32768 bytes ask for 196608 on a disk of 163840. The fifth would already need the
  // whole image, file system tables included, so it cannot fit in full.
  for (int i = 0; i < 6; ++i) filling.push_back(write("big", kPatternBytes));
  filling.push_back(close("big"));
  filling.push_back(diskFree(0));
  // An empty file needs only a directory entry; its first byte, like a new directory, needs a free
  // cluster.
  filling.push_back(labelled("empty", create("C:\\EMPTY.BIN")));
  filling.push_back(write("empty", 1));
  filling.push_back(close("empty"));
  filling.push_back(makeDirectory("C:\\NEWDIR"));
  filling.push_back(remove("C:\\BIG.BIN"));
  filling.push_back(diskFree(0));
  // The same request as before the delete, now that BIG.BIN's clusters have been given back.
  filling.push_back(makeDirectory("C:\\NEWDIR"));
  table.push_back({.name = "full-disk",
                   .media = {Medium::smallFloppy},
                   .fixture = {file("README.TXT", 100)},
                   .steps = filling});

  std::vector<Step> rootFull;
  // SUB already takes one root entry, so 64 files would make 65 where the 160 KB format has room
  // for 64. The files stay empty, so clusters do not run out first, and each is closed at once to
  // spare handles.
  for (int i = 0; i < 64; ++i) {
    const std::string label = "f" + std::to_string(i);
    rootFull.push_back(labelled(label, create("C:\\F" + std::to_string(i) + ".TXT")));
    rootFull.push_back(close(label));
  }
  rootFull.push_back(makeDirectory("C:\\ONEMORE"));
  // A subdirectory's entries lie in its own clusters, so a full root does not limit them.
  rootFull.push_back(labelled("sub", create("C:\\SUB\\DEEPER.TXT")));
  rootFull.push_back(close("sub"));
  table.push_back({.name = "full-root-directory",
                   .media = {Medium::smallFloppy},
                   .fixture = {directory("SUB")},
                   .steps = rootFull});

  // Reading comes first, then each kind of change. The attributes are asked for after the attempt
  // to set them, to show whether it had an effect. The search's 16h takes in hidden and system
  // entries and directories.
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

}  // namespace dos_compare
