#include "dos/message_table.h"

#include <algorithm>

#include "dos/dos_services.h"

namespace dos {

namespace {

constexpr std::uint16_t kFallbackKey = 127;

}  // namespace

std::string DosServices::ErrorMessage(std::int16_t number) {
  const std::uint16_t n = static_cast<std::uint16_t>(number);
  const std::uint16_t key = n <= kFallbackKey ? n : kFallbackKey;
  const std::uint8_t stored = static_cast<std::uint8_t>(256 - key);

  // Keys 0 and 127 and every key without a row run to the end of the
  // numbered rows, which is exactly where the fallback row's length stands.
  const auto numberedEnd = MessageTable.begin() + kNumberedRowBytes;
  auto at = std::find(MessageTable.begin(), numberedEnd, stored);
  if (at != numberedEnd) ++at;

  const std::uint8_t length = *at;
  PathBuffer[0] = length;
  std::copy_n(at + 1, length, PathBuffer.begin() + 1);
  return std::string(PathBuffer.begin() + 1, PathBuffer.begin() + 1 + length);
}

}  // namespace dos
