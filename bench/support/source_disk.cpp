/*
 * Fills directories with pseudo-random files named after the expected manifest, to serve as
 * installation sources. Both makers start from the same fixed state and pass it from file to file,
 * so a run with the same manifest and sizes writes the same bytes again.
 */
#include "support/source_disk.h"

#include <fstream>
#include <stdexcept>

#include "test_support/expected_manifest.h"

namespace bench {

namespace {

// xorshift64: fast, and different for every file through its seed.
void fill(std::vector<char>& block, std::uint64_t& state) {
  // Each step yields eight bytes, lowest first. The block size should be a multiple of 8, as 65536
  // is, or the tail keeps its old content; the state must not be zero, because xorshift would then
  // stay at zero.
  for (std::size_t i = 0; i + 8 <= block.size(); i += 8) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    for (int b = 0; b < 8; ++b) block[i + b] = static_cast<char>(state >> (8 * b));
  }
}

void writeRandomFile(const std::filesystem::path& path, std::uint64_t bytes,
                     std::vector<char>& block, std::uint64_t& state) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  for (std::uint64_t left = bytes; left > 0;) {
    fill(block, state);
    // The last piece is cut to what is left: 100000 bytes are written as 65536 and then 34464.
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(left, block.size()));
    out.write(block.data(), static_cast<std::streamsize>(n));
    left -= n;
  }
  // Flushing here brings out a failed open or write as an exception; the stream's destructor would
  // drop the error silently.
  if (!out.flush()) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace

void makeSourceDisk(const std::filesystem::path& directory, std::uint64_t bytesPerFile) {
  std::filesystem::create_directories(directory);
  std::vector<char> block(1 << 16);
  std::uint64_t state = 0x9E3779B97F4A7C15ull;
  for (const std::string& name : test_support::expectedManifest()) {
    writeRandomFile(directory / name, bytesPerFile, block, state);
  }
}

std::uint64_t makeProductDisk(const std::filesystem::path& directory, std::uint64_t smallest) {
  std::filesystem::create_directories(directory);
  std::vector<char> block(1 << 16);
  std::uint64_t state = 0x9E3779B97F4A7C15ull;
  std::uint64_t total = 0, extra = 12345;
  for (const std::string& name : test_support::expectedManifest()) {
    writeRandomFile(directory / name, smallest + extra, block, state);
    total += smallest + extra;
    // The files grow in manifest order, so no two sizes are equal: `smallest` plus 12345, then
    // 58682, then 105019.
    extra += 46337;
  }
  return total;
}

// Only builds the names, in manifest order, without checking that the files exist.
std::vector<std::string> manifestPaths(const std::filesystem::path& directory) {
  std::vector<std::string> paths;
  for (const std::string& name : test_support::expectedManifest()) {
    paths.push_back((directory / name).string());
  }
  return paths;
}

}  // namespace bench
