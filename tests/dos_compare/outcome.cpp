/*
 * Decodes the little-endian records of requests and drive entries into StepRecord and ListedEntry.
 * Both readers take their positions from the offset tables in the header and build 16-bit fields
 * with word. Lengths are the caller's duty: a step record is read up to byte 62, a listed entry up
 * to byte 105.
 */
#include "dos_compare/outcome.h"

#include <algorithm>

namespace dos_compare {

namespace {

std::uint16_t word(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

}  // namespace

StepRecord StepRecord::fromBytes(std::span<const std::uint8_t> bytes) {
  namespace at = record_offset;
  StepRecord record;
  record.flags = word(bytes, at::flags);
  record.ax = word(bytes, at::ax);
  record.bx = word(bytes, at::bx);
  record.cx = word(bytes, at::cx);
  record.dx = word(bytes, at::dx);
  record.extendedCode = word(bytes, at::extendedCode);
  record.errorClass = bytes[at::errorClass];
  record.action = bytes[at::action];
  record.locus = bytes[at::locus];
  record.criticalErrors = bytes[at::criticalErrors];
  record.criticalAh = bytes[at::criticalAh];
  record.criticalCode = bytes[at::criticalCode];
  record.readSum = word(bytes, at::readSum);
  std::copy_n(bytes.begin() + at::dta, kDtaBytes, record.dta.begin());
  return record;
}

ListedEntry ListedEntry::fromBytes(std::span<const std::uint8_t> bytes) {
  namespace at = listed_offset;
  ListedEntry entry;
  const auto path = bytes.subspan(at::path, kPathBytes);
  // The path ends at its first zero byte, or fills all 96 bytes if there is none.
  entry.path.assign(path.begin(), std::find(path.begin(), path.end(), 0));
  entry.attributes = bytes[at::attributes];
  entry.time = word(bytes, at::time);
  entry.date = word(bytes, at::date);
  // The low word comes first: 8000h then 0001h give 18000h.
  entry.size = word(bytes, at::size) | std::uint32_t{word(bytes, at::size + 2)} << 16;
  return entry;
}

}  // namespace dos_compare
