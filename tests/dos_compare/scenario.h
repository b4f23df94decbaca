#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// One scenario: a short sequence of INT 21h requests, each with its
// arguments, made on a drive C that starts as the scenario's fixture says.
// The same table runs on an independent DOS and on the emulated PC, and the
// two runs are compared answer for answer.
namespace dos_compare {

// What drive C is. Each kind is built from the same fixture for both DOSes.
enum class Medium : std::uint8_t {
  directory,          // a host directory
  readOnlyDirectory,  // a host directory on a write-protected drive
  floppy,             // a 1.44 MB FAT12 image
  smallFloppy,        // a 160 KB FAT12 image, small enough to fill
  hardDisk,           // a 16 MB hard-disk image with one FAT16 partition
};

// The name the differences list and the messages use for a medium.
const char* mediumName(Medium medium);

// An entry the drive holds before the first request. A path ending in a
// separator is a directory. Files hold `size` bytes of the test pattern and
// carry the fixture's time stamp.
struct FixtureEntry {
  std::string path;  // below the root, "SUB\\INNER.TXT" or "SUB\\"
  std::uint32_t size = 0;
  std::uint8_t attributes = 0;  // read-only, hidden and system; archive is the tools' own
};

// What a DS:DX request points at besides a name: the write pattern, or the
// buffer that reads go into.
enum class Buffer : std::uint8_t { none, pattern, readArea };

// The largest counts the two buffers take, in bytes.
inline constexpr std::uint16_t kPatternBytes = 0x8000;
inline constexpr std::uint16_t kReadBytes = 0x2000;

struct Step {
  std::uint16_t ax = 0;
  std::uint16_t bx = 0;
  std::uint16_t cx = 0;
  std::uint16_t dx = 0;
  std::optional<std::string> name;  // DS:DX: this name with a zero byte after it
  Buffer buffer = Buffer::none;
  // BX is the handle that the step with this label returned in AX.
  std::string handle;
  // The label later steps use for the handle that this step returns.
  std::string label;

  std::uint8_t function() const { return static_cast<std::uint8_t>(ax >> 8); }
  std::uint8_t subfunction() const { return static_cast<std::uint8_t>(ax); }
};

struct Scenario {
  std::string name;
  std::vector<Medium> media;
  std::vector<FixtureEntry> fixture;
  std::vector<Step> steps;
  // The volume label of an image, none when empty.
  std::string label = {};
};

// The fixture's time stamp, 2001-02-03 04:05:06 in DOS packed form, and
// the byte of the test pattern at an offset (files and writes share it).
inline constexpr std::uint16_t kFixtureDate = (21 << 9) | (2 << 5) | 3;
inline constexpr std::uint16_t kFixtureTime = (4 << 11) | (5 << 5) | (6 / 2);
inline std::uint8_t patternByte(std::uint32_t offset) {
  return static_cast<std::uint8_t>(7 + 13 * offset);
}

// The table.
const std::vector<Scenario>& scenarios();

}  // namespace dos_compare
