#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "test_support/expected_manifest.h"
#include "test_support/host_files.h"
#include "test_support/install_world.h"
#include "test_support/temp_dir.h"

// Temporary drive trees and what is in them, for the tests that run the whole
// installer and then look at what it left on the host.
namespace reliability {

using test_support::TempDir;

// One host entry as the tests compare it: a change to any of these fields is
// a change on the disk.
struct Entry {
  enum class Kind : std::uint8_t { file, directory, symlink, other };
  Kind kind = Kind::other;
  unsigned mode = 0;
  std::int64_t mtimeNs = 0;
  std::string content;  // a file's bytes, a link's target
  bool operator==(const Entry&) const = default;
};

// One host entry, not following a link.
Entry entryAt(const std::filesystem::path& path);

// Every entry below `root` (not following links) by its path relative to
// root, leaving out the subtree at `skip` (relative, may be empty).
using Tree = std::map<std::string, Entry>;
Tree snapshot(const std::filesystem::path& root, const std::filesystem::path& skip = {});

// The first difference between two trees, as a sentence, or "".
std::string difference(const Tree& before, const Tree& after);

using test_support::copySampleDisk;
using test_support::expectedManifest;
using test_support::readFile;
using test_support::writeFile;

// The number of file descriptors this process holds.
int openDescriptors();

}  // namespace reliability
