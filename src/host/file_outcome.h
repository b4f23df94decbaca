#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "host/running_digest.h"
#include "pc/kernel/drive.h"

namespace host {

// What became of one file of the product's manifest: in a run of the
// installer, what the copy did to it; in a verification, how the installed
// file compares with the product disk's.
enum class FileStatus {
  Copied,      // copied whole, and the program went on
  Failed,      // its copy failed: the error box tells why
  Removed,     // a partial copy was written and taken away again
  NotReached,  // the run ended before its copy wrote anything
  Same,        // installed, identical to the product disk's
  Differs,     // installed, but not identical (or not readable)
  Missing,     // not installed
};

// "copied", "failed", "removed", "not reached", "same", "differs", "missing".
std::string_view fileStatusName(FileStatus status);

// A file on one of the PC's drives.
struct DosFile {
  std::uint8_t drive = 0;  // 0 for A:
  pc::kernel::Path path;   // from the drive's root
};

struct FileOutcome {
  std::string name;  // as the manifest names it: "FK.COM"
  FileStatus status = FileStatus::NotReached;
  // The product disk's file: where the program read it, or, for a file it
  // did not reach, the same directory as the others; none when the run
  // never looked at a product disk.
  std::optional<DosFile> product;
  // Where the program wrote it, or where the verification looked for it.
  std::optional<DosFile> installed;
  // `installed` on the host: the file, or the disk image that holds it.
  std::optional<std::filesystem::path> hostPath;
  // The installed file is there now (an older copy counts).
  bool present = false;
  // The run created (or truncated) the installed file: what is there is
  // its copy, whole or not, rather than a file the run never wrote.
  bool written = false;
  // The run's own output that the installed file's name reaches on the host
  // ("--report hd/FK3/FK.HLP"): the file there holds it, not a copy.
  std::optional<std::string> output;
  // The error box's text, for the file whose copy failed.
  std::optional<std::string> error;
  // The product file's size and SHA-256, of the bytes the run read from it
  // (the copy's reads, or the comparison's), when it read the file to its
  // end and digests were asked for; none otherwise.
  std::optional<Digest> productDigest;
};

}  // namespace host
