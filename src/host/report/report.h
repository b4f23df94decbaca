#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace host::report {

// What a report says, format 1 (docs/usage.md gives the schema). Host paths
// are absolute; a value that is not known is null in the JSON.
struct Facts {
  struct Drive {
    char letter = 'A';
    std::optional<std::string> hostPath;  // none for a drive without a disk
    std::string kind;                     // "directory", "image", "device", "no disk"
  };
  struct Target {
    std::string dosPath;  // "C:\FK3"
    std::string hostPath;
  };
  struct Error {
    std::string text;                 // as the error box shows it
    std::optional<std::string> file;  // the manifest file whose copy failed
  };
  struct File {
    std::string name;
    std::optional<std::string> hostPath;
    std::optional<std::uint64_t> size;  // the product file's
    std::optional<std::string> sha256;  // the product file's, in lower-case hex
    std::string status;
    std::optional<std::string> error;
  };

  std::string version;
  int exitStatus = 0;
  std::string exitMeaning;
  std::chrono::system_clock::time_point started;
  std::chrono::system_clock::time_point ended;
  std::vector<Drive> drives;
  std::optional<Target> target;
  std::optional<Error> error;
  std::vector<File> files;
};

// The report's format number: a reader checks it before anything else.
inline constexpr int kFormat = 1;

// The report as one JSON object and a line feed, its keys in the order of
// the schema. Bytes of host names that are not UTF-8 come out as U+FFFD.
std::string reportJson(const Facts& facts);

// "2024-05-01T12:34:56Z": UTC to the second, as ISO 8601 writes it.
std::string isoTime(std::chrono::system_clock::time_point time);

}  // namespace host::report
