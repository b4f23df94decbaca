#pragma once

#include <filesystem>
#include <string>

namespace reliability {

// What must hold of the report of any run: it is one JSON object of format
// 1 with every key of the schema; its exit status is the run's; it lists
// the 36 manifest files in order, each with a status the ending allows (all
// copied after 0, exactly one failed or removed, with the error box's text,
// after 2); and it agrees with the disk: a file it calls copied is at its
// host path with the product's size and SHA-256, one it calls removed is
// not there. `onHost` is false for a target inside a disk image, whose
// files are not host files. The empty string when it all holds, else what
// does not.
std::string checkReport(const std::filesystem::path& report, int status, bool onHost);

}  // namespace reliability
