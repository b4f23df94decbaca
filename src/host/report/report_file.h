#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "host/host_object.h"
#include "host/output_file.h"

namespace host::report {

// Where --report writes. A file appears whole or not at all: the report is
// written to a temporary file beside it, which is renamed over it once
// complete, so a reader (a configuration-management run polling for it)
// never sees half a report and an older report stays until the new one is
// there. "-" is standard output; a name that is a FIFO, a terminal or another
// device is written directly, since renaming over it would replace the
// device rather than write to it.
class ReportFile {
 public:
  // Claims the name: opens the temporary file (or the device), so that a
  // report that cannot be written is refused before the run. Throws
  // UsageError with the system's reason.
  explicit ReportFile(const std::string& path);
  ~ReportFile();
  ReportFile(const ReportFile&) = delete;
  ReportFile& operator=(const ReportFile&) = delete;

  // Writes the report and puts it in place. Empty when it is there,
  // otherwise one line: "--report FILE: " and the system's reason. Called
  // once. The report never takes the place of a file that came to that
  // name during the run: inside the target, that is a file the installer
  // copied there, and the run leaves it and loses the report instead.
  std::string commit(const std::string& text);

 private:
  std::string label_;
  std::unique_ptr<OutputFile> out_;
  std::filesystem::path final_;      // renamed to; empty when written directly
  std::filesystem::path temporary_;  // removed unless renamed
  HostObject claimed_;               // what the name was when it was claimed
};

}  // namespace host::report
