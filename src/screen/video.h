#pragma once

#include <cstdint>

#include "pc/machine.h"

namespace screen {

// What display detection found; filled by the first DetectDisplay and never
// changed afterwards. All zero until then.
struct VideoState {
  std::uint16_t VideoSegment = 0;  // B000h or B800h; 0 = not yet detected
  std::uint16_t StatusPort = 0;    // 3DAh, or 0 = access without waiting
  std::uint16_t DisplayType = 0;   // 1 to 11; 0 = not yet detected
};

// The display type codes DetectDisplay returns.
namespace display {
inline constexpr std::int16_t monochromeAdapter = 1;
inline constexpr std::int16_t hercules = 2;
inline constexpr std::int16_t cga = 3;
inline constexpr std::int16_t egaMonochrome = 4;
inline constexpr std::int16_t egaColour = 5;
inline constexpr std::int16_t vgaOnMonochrome = 6;
inline constexpr std::int16_t vgaColour = 7;
inline constexpr std::int16_t mcgaMonochrome = 8;
inline constexpr std::int16_t mcgaOther = 9;
inline constexpr std::int16_t egaStandardColour = 10;
inline constexpr std::int16_t vgaMonochromeOnColour = 11;
}  // namespace display

enum class MoveDirection { Forward, Backward };

// Display detection and direct access to text video memory. Every access to a
// cell goes through the six routines below, so that on a display with a
// status port each single access waits for the retrace.
class Video {
 public:
  explicit Video(pc::Machine& machine) : machine_(machine) {}

  pc::Machine& machine() { return machine_; }
  const VideoState& state() const { return state_; }

  std::int16_t DetectDisplay();

  // Each takes the status port to wait on (0: none), the page base as a
  // segment, and a byte offset from it that it advances past what it touched.
  std::uint8_t ReadCellByte(std::uint16_t statusPort, std::uint16_t pageBase,
                            std::uint16_t& offset);
  std::uint16_t ReadCell(std::uint16_t statusPort, std::uint16_t pageBase, std::uint16_t& offset);
  void WriteCellByte(std::uint16_t statusPort, std::uint16_t pageBase, std::uint16_t& offset,
                     std::uint8_t value);
  void WriteCell(std::uint16_t statusPort, std::uint16_t pageBase, std::uint16_t& offset,
                 std::uint16_t cell);
  void FillCells(std::uint16_t statusPort, std::uint16_t pageBase, std::uint16_t& offset,
                 std::uint16_t cell, std::uint16_t count);
  void MoveCells(std::uint16_t statusPort, std::uint16_t pageBase, std::uint16_t& source,
                 std::uint16_t& destination, std::uint16_t count, MoveDirection direction);

 private:
  bool monoController() const;
  bool herculesSync();
  std::int16_t decideDisplay();

  pc::Machine& machine_;
  VideoState state_;
};

}  // namespace screen
