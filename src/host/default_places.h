#pragma once

#include <filesystem>
#include <optional>

namespace host {

// The demo product disk: beside an installed program in
// ../share/fk3-install/sample-disk, else in the source tree of a build, else
// in the data directory of the install prefix the build was made for.
std::optional<std::filesystem::path> findSampleDisk();

// $XDG_DATA_HOME/fk3-install/drive-c, or ~/.local/share/fk3-install/drive-c
// (an empty HOME counting as unset); what is missing of it is created with
// mode 0700, below a directory that belongs to the user. Throws
// DriveUnusable when it cannot be.
std::filesystem::path defaultDriveC();

}  // namespace host
