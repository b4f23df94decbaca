#include "dos/dos_requests.h"
#include "dos/dos_services.h"
#include "dos/error_tables.h"
#include "dos/gated_operation.h"
#include "pc/dos_interface.h"

namespace dos {

namespace {

// Directories, and nothing but directories among the entries found.
constexpr std::uint16_t kFindDirectories = pc::attr::directory;
constexpr std::uint8_t kPlainDirectory = pc::attr::directory;

}  // namespace

// The search record is the transfer area, so that a search writes there.
// Finding nothing is an answer and leaves the error state alone.
bool DosServices::FindFirstEntry(const std::string& path, std::uint16_t attributes) {
  requests::SetTransferArea(gated_, SearchRecord);
  if (!PlacePath(path)) return false;
  const requests::Answer found = requests::FindFirst(gated_, PathBuffer, attributes);
  if (found.failed && found.code != failure::fileNotFound) SetDosError(found.code);
  return !found.failed;
}

// Only entries that are nothing but a directory count, and never "." or
// "..", so that a pattern counts the real subdirectories it names.
std::int16_t DosServices::DirExists(const std::string& path) {
  std::int16_t count = 0;
  auto criticalExit = [&] { count = 0; };
  RunGated(criticalExit, [&] {
    bool found = FindFirstEntry(path, kFindDirectories);
    while (found) {
      if (SearchRecord[pc::search_record::kAttribute] == kPlainDirectory &&
          SearchRecord[pc::search_record::kName] != '.') {
        ++count;
      }
      found = !requests::FindNext(gated_).failed;
    }
  });
  return count;
}

void DosServices::MakeDir(const std::string& path) {
  auto criticalExit = [] {};
  RunGated(criticalExit, [&] {
    if (!PlacePath(path)) return;
    const requests::Answer made = requests::MakeDirectory(gated_, PathBuffer);
    if (made.failed) SetDosError(RefineAccessDenied(made.code, PathBuffer));
  });
}

// DOS changes the current directory of the drive the path names and leaves
// the current drive alone; callers select the drive first.
void DosServices::ChangeDir(const std::string& path) {
  auto criticalExit = [] {};
  RunGated(criticalExit, [&] {
    if (!PlacePath(path)) return;
    const requests::Answer changed = requests::ChangeDirectory(gated_, PathBuffer);
    if (changed.failed) SetDosError(changed.code);
  });
}

std::int16_t DosServices::CountChars(const std::string& text, const std::string& set) {
  std::int16_t count = 0;
  if (text.empty() || set.empty()) return 0;
  for (const char byte : text) {
    for (auto it = set.rbegin(); it != set.rend(); ++it) {
      if (*it == byte) {
        ++count;
        break;
      }
    }
  }
  return count;
}

}  // namespace dos
