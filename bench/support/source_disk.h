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

// The product disk of the installation benchmarks: the same, but no two
// files of one size and none a round number of bytes, as real files are
// not: from `smallest` up by 46,337 bytes a file, plus 12,345. From 8 MiB,
// 36 files of 8.0 to 9.6 MiB, 316 MiB in all. Returns the bytes in all.
std::uint64_t makeProductDisk(const std::filesystem::path& directory, std::uint64_t smallest);

// The host paths of the manifest files in `directory`, in manifest order.
std::vector<std::string> manifestPaths(const std::filesystem::path& directory);

}  // namespace bench
