#pragma once

#include <filesystem>
#include <string>

#include "pc/kernel/drive.h"

namespace web {

// Copies the files of one directory of an emulated drive (whatever stands
// behind it: a host directory or a disk image) into a host directory, so
// that the page can offer them for download. Subdirectories are left out:
// the installer copies into one directory. Each copy keeps the file's date
// and time on the drive as its modification time. Returns how many files it copied;
// throws std::runtime_error when the drive refuses or the host fails.
int exportDirectory(pc::kernel::Drive& drive, const pc::kernel::Path& directory,
                    const std::filesystem::path& into);

}  // namespace web
