#pragma once

#include <chrono>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

namespace host::recording {

// Writes an asciicast version 2 recording, the format that asciinema plays:
// a header line for an 80x25 terminal with the title and the start time,
// then one output event per call, each a line [seconds, "o", text].
class CastWriter {
 public:
  static constexpr int kColumns = 80;
  static constexpr int kRows = 25;

  CastWriter(std::ostream& out, std::string_view title, std::int64_t unixStart);

  // Bytes sent to the terminal `at` after the recording began.
  void output(std::chrono::nanoseconds at, std::string_view bytes);

 private:
  std::ostream& out_;
};

// The bytes as text that is valid UTF-8, as a JSON string must be: UTF-8
// sequences kept, any other byte as the code point of the same number.
std::string validUtf8(std::string_view bytes);

}  // namespace host::recording
