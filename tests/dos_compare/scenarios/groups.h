#pragma once

#include <vector>

#include "dos_compare/scenario.h"

// The table's scenarios in groups, by what their requests ask of the DOS,
// each group in a file of its own that says what it covers. Each adds its
// scenarios to the end of the table.
namespace dos_compare {

void addFileScenarios(std::vector<Scenario>& table);
void addAttributeScenarios(std::vector<Scenario>& table);
void addPathScenarios(std::vector<Scenario>& table);
void addSearchScenarios(std::vector<Scenario>& table);
void addDiskScenarios(std::vector<Scenario>& table);

}  // namespace dos_compare
