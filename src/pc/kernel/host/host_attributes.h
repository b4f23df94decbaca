#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <string>

#include "pc/dos_interface.h"

// DOS attributes of host entries. Directory and read-only come from the
// mode bits (the owner-write bit alone, so the answer is the same when the
// program runs as root); hidden, system and archive from the extended
// attribute user.DOSATTRIB, text such as "0x21", where the file system has
// extended attributes. Without it a file has archive set and a directory not.
namespace pc::kernel {

std::uint8_t hostAttributes(const std::string& procPath, const struct stat& info);
// The same for an entry open as `fd`, which spares the host a lookup.
std::uint8_t hostAttributes(int fd, const struct stat& info);
// What a file has when nothing is stored for it.
inline constexpr std::uint8_t kUnstoredFileAttributes = attr::archive;
// Stores hidden, system and archive. File systems without extended
// attributes keep only what the mode bits can say.
void storeXattrAttributes(const std::string& procPath, std::uint8_t attributes);
void storeXattrAttributes(int fd, std::uint8_t attributes);
// Adds the archive bit to a file that DOS wrote.
void markArchived(int fd);

}  // namespace pc::kernel
