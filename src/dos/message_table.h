#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace dos {

namespace message_rows {

struct Row {
  std::uint8_t number;
  std::string_view text;
};

// In ascending order of number; every text is 12 to 31 plain ASCII bytes.
inline constexpr std::array<Row, 32> kNumbered = {{
    {7, "Out of string space"},    {14, "Out of memory"},
    {25, "Device fault"},          {27, "Out of paper"},
    {52, "Bad file number"},       {53, "File not found"},
    {57, "Device I/O error"},      {58, "File already exists"},
    {61, "Disk is full"},          {62, "Input past end"},
    {64, "Bad filename"},          {67, "Directory is full"},
    {68, "Device unavailable"},    {70, "Write protect violation"},
    {71, "Drive not ready"},       {72, "Disk media error"},
    {73, "Network not installed"}, {74, "Rename across disks"},
    {75, "Access denied"},         {76, "Path not found"},
    {77, "Invalid drive spec"},    {78, "Too many handles"},
    {79, "Bad FAT image"},         {80, "Invalid time data"},
    {81, "Invalid date data"},     {82, "Invalid parameter"},
    {83, "Buffer too small"},      {84, "Current directory renamed"},
    {85, "Locking conflict"},      {86, "Sharing conflict"},
    {87, "Read-only conflict"},    {100, "Insufficient number of elements"},
}};

inline constexpr std::string_view kFallback = "Undefined error";

constexpr std::size_t numberedBytes() {
  std::size_t bytes = 0;
  for (const Row& row : kNumbered) bytes += 2 + row.text.size();
  return bytes;
}

}  // namespace message_rows

// Where the fallback row begins: the search for a number covers only the
// bytes before it.
inline constexpr std::size_t kNumberedRowBytes = message_rows::numberedBytes();

// The table as one byte sequence: for each numbered row its number negated
// modulo 256, the text's length and the text; then the fallback row as a
// length and a text. Lengths and text bytes stay below 128 and stored
// numbers are 156 or more, so a byte search for a number stops only on a
// number byte.
inline constexpr auto MessageTable = [] {
  std::array<std::uint8_t, kNumberedRowBytes + 1 + message_rows::kFallback.size()> table{};
  std::size_t at = 0;
  const auto putText = [&](std::string_view text) {
    table[at++] = static_cast<std::uint8_t>(text.size());
    for (const char c : text) table[at++] = static_cast<std::uint8_t>(c);
  };
  for (const message_rows::Row& row : message_rows::kNumbered) {
    table[at++] = static_cast<std::uint8_t>(256 - row.number);
    putText(row.text);
  }
  putText(message_rows::kFallback);
  return table;
}();

static_assert(kNumberedRowBytes == 598);
static_assert(MessageTable.size() == 614);

}  // namespace dos
