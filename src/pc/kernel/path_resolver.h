#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "pc/kernel/dos_devices.h"
#include "pc/kernel/drive.h"

// Turns a name as a program hands it to DOS into a drive and a canonical
// path inside that drive, by DOS's rules: an optional drive letter, the
// drive's current directory for a relative name, "\" and "/" alike, "." and
// "..", upper case, silent truncation to 8.3, and the characters that end a
// name. A pure function: it touches no drive, so it cannot leave one.
namespace pc::kernel {

// What a call does with a wildcard in the last component; one in a
// directory component is always path not found.
enum class Wildcards : std::uint8_t { refusedAsFileNotFound, refusedAsPathNotFound, allowed };

struct ResolvedPath {
  std::uint16_t error = 0;  // 0, 2 (file not found) or 3 (path not found)
  std::uint8_t drive = 0;   // 0 for A
  Path path;                // from the drive's root; a "*" comes back as "?"s
  bool wildcard = false;    // the last component holds "?"
  // The name ended with a separator after a directory name ("C:\FK3\"):
  // there is no last name. Never set for the root itself.
  bool trailingSeparator = false;
  // The last component names a character device ("C:\\FK3\\NUL.TXT"); the
  // path still says in which directory, which must exist. A device name
  // as a directory ("C:\\NUL\\X") is path not found.
  std::optional<CharacterDevice> device;
};

// The longest name read, without its zero byte.
inline constexpr std::size_t kMaxNameBytes = 127;
// The longest canonical path, "X:\" and the zero byte included.
inline constexpr std::size_t kMaxCanonicalBytes = 134;

// `name` holds the bytes before the zero byte. `currentDirectories` gives
// each drive's current directory.
ResolvedPath ResolvePath(std::span<const std::uint8_t> name, std::uint8_t currentDrive,
                         const std::array<Path, 26>& currentDirectories, Wildcards wildcards);

// The length of "X:\" + the path's components joined by "\".
std::size_t canonicalLength(const Path& path);

}  // namespace pc::kernel
