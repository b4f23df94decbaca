// The table of scenarios. Each names the requests the installer makes (and a
// few close to them), on the drives it meets: a host directory, floppy and
// hard-disk images, a full disk and a write-protected one. The groups stand
// in scenarios/, one file each; the table keeps their order, which names the
// runs S001 and on.

#include "dos_compare/scenario.h"
#include "dos_compare/scenarios/groups.h"

namespace dos_compare {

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
