// Searches: masks, wildcards, the label, and the end of a search.

#include <string>
#include <vector>

#include "dos_compare/scenarios/fixtures.h"
#include "dos_compare/scenarios/groups.h"
#include "dos_compare/steps.h"

namespace dos_compare {

using namespace steps;
using namespace fixtures;

namespace {

// Every find-next until the search ends, and one more.
void findRest(std::vector<Step>& into, int expected) {
  // The bound is inclusive, so `expected` of 3 adds four requests. A find-next names no search and
  // goes on with the latest one, so this must come straight after the find-first it belongs to.
  for (int i = 0; i <= expected; ++i) into.push_back(findNext());
}

}  // namespace

void addSearchScenarios(std::vector<Scenario>& table) {
  // The counts passed to findRest go with the entries of withAttributes(), six in the root and two
  // in SUB; a change to that fixture means counting again.
  std::vector<Step> finds = {
      findFirst("C:\\*.*", 0x00),
  };
  // Mask 0 leaves out hidden and system files and directories, but not read-only files. README.TXT
  // and RO.TXT match, so the first find-next gets the second file and the next one meets the end.
  findRest(finds, 1);
  finds.push_back(findFirst("C:\\*.*", 0x10));
  // The directory bit adds SUB and EMPTY to the two files: four matches, three of them left after
  // the find-first.
  findRest(finds, 3);
  finds.push_back(findFirst("C:\\*.*", 0x16));
  // 0x16 asks for hidden, system and directory entries together, so all six match. Five of the
  // seven find-nexts get an entry and two come after the last.
  findRest(finds, 6);
  finds.push_back(findFirst("C:\\SUB\\*.*", 0x16));
  // The entries "." and ".." count as well as INNER.TXT and HIDDEN.TXT, four in all.
  findRest(finds, 3);
  finds.push_back(findFirst("C:\\SUB\\*", 0x10));
  finds.push_back(findFirst("C:\\*.TXT", 0x02));
  // The hidden bit adds HID.TXT to README.TXT and RO.TXT, while SYS.TXT still stays out.
  findRest(finds, 2);
  // A question mark also matches the blank after a short name, so RO.TXT fits five of them; README
  // has six letters and does not.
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

  // The counts are written out for kBasic: README.TXT is the only match of *.TXT in the root, so
  // one find-next meets the end. In SUB the entries ".", ".." and INNER.TXT would take the
  // find-first and two find-nexts, and the third meets the end.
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

}  // namespace dos_compare
