#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace bench {

// The keys of a complete installation with every default taken: the target
// path, the source drive, the disk prompt, and the completion message.
inline constexpr const char* kInstallKeys = "{Enter}{Enter}x{Enter}";

// fk3-install with the product disk as floppy A: and C: on `target` (a
// directory or a disk image), the files going to C:\FK3. With `keys`, a scripted run; without, a
// terminal run.
std::vector<std::string> installCommand(const std::filesystem::path& source,
                                        const std::filesystem::path& target,
                                        const std::string* keys);

}  // namespace bench
