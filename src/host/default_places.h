#pragma once

#include <filesystem>
#include <optional>

namespace host {

// The demo product disk: beside an installed program in
// ../share/fk3-install/sample-disk, else in the source tree of a build, else
// in the data directory of the install prefix the build was made for.
std::optional<std::filesystem::path> findSampleDisk();

// Whether the default drive C: is made when it is missing: by a run of the
// installer, which writes to it, and not by one that only looks.
enum class MissingDriveC { Made, LeftMissing };

// $XDG_DATA_HOME/fk3-install/drive-c, or ~/.local/share/fk3-install/drive-c
// (an empty HOME counting as unset); with MissingDriveC::Made, what is
// missing of it is created with mode 0700, below a directory that belongs to
// the user. Throws DriveUnusable when there is no place for it or it cannot
// be made.
std::filesystem::path defaultDriveC(MissingDriveC missing = MissingDriveC::Made);

}  // namespace host
