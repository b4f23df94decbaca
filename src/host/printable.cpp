#include "host/printable.h"

#include <array>
#include <cstdio>

namespace host {

std::string printable(std::string_view text, Charset charset) {
  std::string shown;
  shown.reserve(text.size());
  for (std::size_t at = 0; at < text.size(); ++at) {
    const auto byte = static_cast<unsigned char>(text[at]);
    const bool c1 = charset == Charset::Utf8 && byte == 0xC2 && at + 1 < text.size() &&
                    static_cast<unsigned char>(text[at + 1]) >= 0x80 &&
                    static_cast<unsigned char>(text[at + 1]) <= 0x9F;
    const bool shownAsItIs = charset == Charset::Utf8 ? byte >= 0x20 && byte != 0x7F && !c1
                                                      : byte >= 0x20 && byte < 0x7F;
    if (shownAsItIs) {
      shown += text[at];
      continue;
    }
    const unsigned value = c1 ? static_cast<unsigned char>(text[++at]) : byte;
    std::array<char, 8> escaped{};
    std::snprintf(escaped.data(), escaped.size(), "\\x%02X", value);
    shown += escaped.data();
  }
  return shown;
}

void complain(std::string_view message) {
  // The whole line in one write, through the C library's unbuffered
  // standard error: for std::cerr the C++ streams, locales and all, were
  // set up at every start, 4% of what a scripted run does to its first
  // screen.
  const std::string line = "fk3-install: " + printable(message) + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace host
