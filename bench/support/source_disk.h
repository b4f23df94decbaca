#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace bench {

// The product disk for a benchmark: every manifest name, each file
// `bytesPerFile` long, filled with pseudo-random bytes so that no file
// system can store or copy it as holes.
void makeSourceDisk(const std::filesystem::path& directory, std::uint64_t bytesPerFile);

// The host paths of the manifest files in `directory`, in manifest order.
std::vector<std::string> manifestPaths(const std::filesystem::path& directory);

}  // namespace bench
