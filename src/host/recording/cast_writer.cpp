#include "host/recording/cast_writer.h"

#include <cstdint>
#include <nlohmann/json.hpp>

#include "pc/cp437.h"
#include "pc/utf8.h"

namespace host::recording {

std::string validUtf8(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t start = at;
    if (pc::decodeUtf8(bytes, at)) {
      text.append(bytes.substr(start, at - start));
    } else {
      at = start + 1;
      pc::cp437::appendUtf8(text, static_cast<unsigned char>(bytes[start]));
    }
  }
  return text;
}

CastWriter::CastWriter(std::ostream& out, std::string_view title, std::int64_t unixStart)
    : out_(out) {
  nlohmann::ordered_json header;
  header["version"] = 2;
  header["width"] = kColumns;
  header["height"] = kRows;
  header["timestamp"] = unixStart;
  header["title"] = validUtf8(title);
  out_ << header.dump() << "\n";
}

void CastWriter::output(std::chrono::nanoseconds at, std::string_view bytes) {
  if (bytes.empty()) return;
  // To the microsecond, as asciinema itself records, rounded in integers:
  // the program then needs nothing of the maths library, one more library
  // to load at every start.
  const std::int64_t micros = (at.count() + 500) / 1000;
  const double seconds = static_cast<double>(micros) / 1e6;
  out_ << nlohmann::json::array({seconds, "o", validUtf8(bytes)}).dump() << "\n";
  out_.flush();
}

}  // namespace host::recording
