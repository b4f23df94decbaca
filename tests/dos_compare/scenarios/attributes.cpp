// Attributes: asked for, set, and in the way of a create, an open or a
// delete.

#include <string>
#include <vector>

#include "dos_compare/scenarios/fixtures.h"
#include "dos_compare/scenarios/groups.h"
#include "dos_compare/steps.h"

namespace dos_compare {

using namespace steps;
using namespace fixtures;

// Each scenario starts from its own fixture, so steps build on earlier steps of the same scenario
// only. Inserting a scenario shifts the numbers of the runs after it.
void addAttributeScenarios(std::vector<Scenario>& table) {
  // The names cover a file, a directory with and without its trailing separator, the root, a
  // missing file, a missing directory and a wildcard. The last request uses AL=02h, which is
  // neither get (00h) nor set (01h).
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

  // The open for writing comes while README.TXT is read-only. Setting 06h then replaces that bit
  // with hidden and system, so the search with attributes 00h looks for a file it should pass
  // over. 10h is the directory bit, asked for on a plain file.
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

  // The second delete of README.TXT asks for a file the first one took away. INNER.TXT is deleted
  // while a handle holds it open and again, by a relative path, after the close, so the last
  // answer depends on what the earlier delete did.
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

}  // namespace dos_compare
