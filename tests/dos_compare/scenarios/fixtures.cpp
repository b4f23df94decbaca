/*
 * Builds the shared entry lists, with paths from the root and no drive letter, and the lists of
 * media; withAttributes() adds to a copy, so kBasic stays as it is.
 */
#include "dos_compare/scenarios/fixtures.h"

#include <utility>

namespace dos_compare::fixtures {

FixtureEntry file(std::string path, std::uint32_t size, std::uint8_t attributes) {
  return {std::move(path), size, attributes};
}
FixtureEntry directory(std::string path) {
  // The closing backslash is all that tells a directory from an empty file: "EMPTY" is stored as
  // "EMPTY\" with size and attributes 0.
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

}  // namespace dos_compare::fixtures
