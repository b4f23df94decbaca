#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dos_compare/scenario.h"

// What drive C holds before a scenario's first request, and the drives a
// scenario runs on, as the groups of the table share them.
namespace dos_compare::fixtures {

FixtureEntry file(std::string path, std::uint32_t size, std::uint8_t attributes = 0);
FixtureEntry directory(std::string path);

// A file in the root, a directory with a file in it and an empty directory.
extern const std::vector<FixtureEntry> kBasic;

// The basic fixture and a read-only, a hidden and a system file in the root,
// and a hidden one in the directory.
std::vector<FixtureEntry> withAttributes();

extern const std::vector<Medium> kEveryDisk;
extern const std::vector<Medium> kImages;

}  // namespace dos_compare::fixtures
