#pragma once

#include <memory>
#include <ostream>
#include <string>

namespace host {

// A file the program writes its results to (a screen dump, a trace), or
// standard output when the name is "-". The stream never throws; the first
// failure of the host is kept with the system's reason, so that a full disk
// or a failing device is told to the user instead of being lost in a buffer.
class OutputFile {
 public:
  // Creates or truncates `path`, or takes standard output for "-". `label`
  // names the output in messages ("--trace FILE"). Throws UsageError with
  // the system's reason when the file cannot be opened.
  OutputFile(const std::string& path, std::string label);
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Standard output as an output file, labelled "standard output".
  static std::unique_ptr<OutputFile> standardOutput();
  // A file the caller has opened for writing; the output closes it.
  static std::unique_ptr<OutputFile> adopt(int fd, std::string label);

  std::ostream& stream() { return stream_; }

  // Writes what is buffered and closes the file. Empty when everything
  // reached the host, otherwise one line: the label and the reason of the
  // first failure. Called once, when the output is complete.
  std::string failure();

 private:
  class Buffer;
  OutputFile(int fd, bool owned, std::string label);

  std::unique_ptr<Buffer> buffer_;
  std::ostream stream_;
  std::string label_;
};

}  // namespace host
