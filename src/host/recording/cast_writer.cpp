/*
 * Writes the header line on construction and then one event line for each output that is not
 * empty. The title and the output bytes go through the same JSON escaping, so neither can break a
 * line.
 */
#include "host/recording/cast_writer.h"

#include <cstdio>

#include "pc/cp437.h"
#include "pc/utf8.h"

namespace host::recording {

std::string jsonText(std::string_view bytes) {
  std::string out = "\"";
  for (std::size_t at = 0; at < bytes.size();) {
    const auto byte = static_cast<unsigned char>(bytes[at]);
    if (byte == '"' || byte == '\\') {
      out += '\\';
      out += static_cast<char>(byte);
      ++at;
    } else if (byte < 0x20 || byte == 0x7F) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
      out += escaped;
      ++at;
    } else if (byte < 0x80) {
      out += static_cast<char>(byte);
      ++at;
    } else {
      // A successful decode moves the position past the whole sequence, which is then copied
      // unchanged.
      const std::size_t start = at;
      if (pc::decodeUtf8(bytes, at)) {
        out.append(bytes.substr(start, at - start));
      } else {
        pc::cp437::appendUtf8(out, byte);
        ++at;
      }
    }
  }
  return out + "\"";
}

CastWriter::CastWriter(std::ostream& out, std::string_view title, std::int64_t unixStart)
    : out_(out) {
  out_ << "{\"version\": 2, \"width\": " << kColumns << ", \"height\": " << kRows
       << ", \"timestamp\": " << unixStart << ", \"title\": " << jsonText(title) << "}\n";
}

void CastWriter::output(std::chrono::nanoseconds at, std::string_view bytes) {
  if (bytes.empty()) return;
  char seconds[32];
  // Fixed notation keeps microseconds and avoids an exponent: 1.5 s becomes 1.500000.
  std::snprintf(seconds, sizeof seconds, "%.6f", std::chrono::duration<double>(at).count());
  out_ << "[" << seconds << ", \"o\", " << jsonText(bytes) << "]\n";
  out_.flush();
}

}  // namespace host::recording
