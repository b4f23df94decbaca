/*
 * Works on rectangles of text cells given by their corners. Clearing turns page and corner into a
 * segment and a byte offset, then writes row by row through Video, whose cell routines do any
 * waiting for the retrace. Counting needs no display.
 */
#include "screen/regions.h"

#include "screen/bios_requests.h"

namespace screen {

void ClearRegion(Video& video, std::int16_t ULRow, std::int16_t ULCol, std::int16_t LRRow,
                 std::int16_t LRCol, std::int16_t Attr, std::int16_t Page) {
  // Must come before the reads of VideoSegment and StatusPort below, which detection fills in.
  if (video.state().VideoSegment == 0) video.DetectDisplay();
  pc::Machine& machine = video.machine();
  const std::uint16_t pageSize = bios::PageSize(machine);
  const bios::VideoMode mode = bios::ReadVideoMode(machine);
  const auto rowLength = static_cast<std::uint8_t>(2 * mode.columns);

  const auto pageByte = static_cast<std::uint8_t>(Page);
  const std::uint8_t page = pageByte == 0xFF ? mode.activePage : pageByte;
  // Segments count 16 bytes, so page 1 of 4096 bytes at B800h starts at B900h.
  const auto pageBase =
      static_cast<std::uint16_t>(video.state().VideoSegment + page * (pageSize >> 4));

  const auto firstRow = static_cast<std::uint8_t>(ULRow);
  const auto rows = static_cast<std::uint8_t>(static_cast<std::uint8_t>(LRRow) - firstRow + 1);
  const auto columns = static_cast<std::uint8_t>(static_cast<std::uint8_t>(LRCol) -
                                                 static_cast<std::uint8_t>(ULCol) + 1);
  const auto attribute = static_cast<std::uint8_t>(Attr);
  const std::uint16_t port = video.state().StatusPort;

  // Two bytes a cell: row 2, column 3 on 80 columns gives 160 + 4 = 164.
  auto rowStart = static_cast<std::uint16_t>((firstRow - 1) * rowLength + 2 * (ULCol - 1));
  for (std::uint8_t row = 0; row < rows; ++row) {
    std::uint16_t offset = rowStart;
    for (std::uint8_t column = 0; column < columns; ++column) {
      // WriteCellByte advances offset past the character only, WriteCell past the whole cell.
      if (attribute == 0xFF) {
        video.WriteCellByte(port, pageBase, offset, 32);
        ++offset;  // the attribute byte stays as it is
      } else {
        video.WriteCell(port, pageBase, offset, static_cast<std::uint16_t>(32 | attribute << 8));
      }
    }
    rowStart = static_cast<std::uint16_t>(rowStart + rowLength);
  }
}

std::uint16_t RegionCells(std::int16_t ULRow, std::int16_t ULCol, std::int16_t LRRow,
                          std::int16_t LRCol) {
  const auto rows = static_cast<std::uint8_t>(LRRow - ULRow + 1);
  const auto columns = static_cast<std::uint8_t>(LRCol - ULCol + 1);
  return static_cast<std::uint16_t>(rows * columns);
}

}  // namespace screen
