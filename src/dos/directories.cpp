#include "dos/dos_services.h"
#include "dos/error_tables.h"
#include "dos/gated_operation.h"
#include "pc/dos_interface.h"
#include "pc/requests.h"

namespace dos {

namespace {

// Directories, and nothing but directories among the entries found.
constexpr std::uint16_t kFindDirectories = pc::attr::directory;
constexpr std::uint8_t kPlainDirectory = pc::attr::directory;

}  // namespace

void DosServices::UseSearchRecord() {
  pc::Registers request = pc::Request(pc::dos_fn::setTransferArea);
  request.dsDx = SearchRecord;
  CallDos(request);
}

// Only entries that are nothing but a directory count, and never "." or
// "..", so that a pattern counts the real subdirectories it names.
std::int16_t DosServices::DirExists(const std::string& path) {
  std::int16_t count = 0;
  auto criticalExit = [&] { count = 0; };
  RunGated(criticalExit, [&] {
    UseSearchRecord();
    std::optional<pc::Registers> first = PathRequest(pc::dos_fn::findFirst, path);
    if (!first) return;
    first->cx = kFindDirectories;
    pc::Registers found = CallDos(*first);
    if (found.carry) {
      if (found.ax != failure::fileNotFound) SetDosError(found.ax);
      return;
    }
    while (!found.carry) {
      if (SearchRecord[pc::search_record::kAttribute] == kPlainDirectory &&
          SearchRecord[pc::search_record::kName] != '.') {
        ++count;
      }
      found = CallDos(pc::Request(pc::dos_fn::findNext));
    }
  });
  return count;
}

void DosServices::MakeDir(const std::string& path) {
  auto criticalExit = [] {};
  RunGated(criticalExit, [&] {
    const std::optional<pc::Registers> request = PathRequest(pc::dos_fn::makeDirectory, path);
    if (!request) return;
    const pc::Registers answer = CallDos(*request);
    if (answer.carry) SetDosError(RefineAccessDenied(answer.ax, PathBuffer));
  });
}

// DOS changes the current directory of the drive the path names and leaves
// the current drive alone; callers select the drive first.
void DosServices::ChangeDir(const std::string& path) {
  auto criticalExit = [] {};
  RunGated(criticalExit, [&] {
    const std::optional<pc::Registers> request = PathRequest(pc::dos_fn::changeDirectory, path);
    if (!request) return;
    const pc::Registers answer = CallDos(*request);
    if (answer.carry) SetDosError(answer.ax);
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
