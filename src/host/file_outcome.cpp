/*
 * Maps each file status to its fixed lower-case wording.
 */
#include "host/file_outcome.h"

namespace host {

std::string_view fileStatusName(FileStatus status) {
  switch (status) {
    case FileStatus::Copied:
      return "copied";
    case FileStatus::Failed:
      return "failed";
    case FileStatus::Removed:
      return "removed";
    case FileStatus::NotReached:
      // Leaves the switch for the final return, which also answers for a value outside the enum.
      break;
    case FileStatus::Same:
      return "same";
    case FileStatus::Differs:
      return "differs";
    case FileStatus::Missing:
      return "missing";
  }
  return "not reached";
}

}  // namespace host
