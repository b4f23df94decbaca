#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// What one DOS answered in one scenario: each request's registers, the drive
// as DOS lists it afterwards, and the files the host finds on it.
namespace dos_compare {

// One request's answer. The program on the independent DOS writes it as a
// 64-byte record in this layout (little-endian), which `fromBytes` reads.
struct StepRecord {
  static constexpr std::size_t kBytes = 64;
  static constexpr std::size_t kDtaBytes = 43;

  std::uint16_t flags = 0;  // FLAGS after the request: carry is bit 0
  std::uint16_t ax = 0, bx = 0, cx = 0, dx = 0;
  // Function 59h right after the request: AX, BH, BL, CH.
  std::uint16_t extendedCode = 0;
  std::uint8_t errorClass = 0, action = 0, locus = 0;
  // INT 24h calls during the request, and AH and DI's low byte of the last.
  std::uint8_t criticalErrors = 0, criticalAh = 0, criticalCode = 0;
  // The byte sum of what a read request put in the read area.
  std::uint16_t readSum = 0;
  // The disk transfer area after the request.
  std::array<std::uint8_t, kDtaBytes> dta{};

  bool carry() const { return flags & 1; }

  static StepRecord fromBytes(std::span<const std::uint8_t> bytes);
};

// Offsets of the record's fields, shared by the reader and the program that
// writes records on the independent DOS.
namespace record_offset {
inline constexpr std::size_t flags = 0, ax = 2, bx = 4, cx = 6, dx = 8, extendedCode = 10,
                             errorClass = 12, action = 13, locus = 14, criticalErrors = 15,
                             criticalAh = 16, criticalCode = 17, readSum = 18, dta = 20;
}  // namespace record_offset

// One entry of the drive, found by walking it with find first and next
// (attributes 37h) from the root.
struct ListedEntry {
  static constexpr std::size_t kBytes = 112;
  static constexpr std::size_t kPathBytes = 96;

  std::string path;  // "C:\\SUB\\INNER.TXT"
  std::uint8_t attributes = 0;
  std::uint16_t time = 0, date = 0;
  std::uint32_t size = 0;

  static ListedEntry fromBytes(std::span<const std::uint8_t> bytes);
};

namespace listed_offset {
inline constexpr std::size_t path = 0, attributes = 96, time = 98, date = 100, size = 102;
}  // namespace listed_offset

// One file or directory as the host sees the drive afterwards (for an
// image, as mtools unpacks it).
struct HostEntry {
  std::string path;  // relative, with '/'
  bool directory = false;
  std::uint64_t size = 0;
  std::uint64_t digest = 0;  // of the content
};

struct Outcome {
  std::vector<StepRecord> steps;
  std::vector<ListedEntry> listing;
  std::vector<HostEntry> host;
  // For an image: what fsck.fat -n says of it afterwards, "" when clean.
  std::string imageCheck;
};

}  // namespace dos_compare
