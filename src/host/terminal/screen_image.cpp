#include "host/terminal/screen_image.h"

#include <algorithm>

namespace host::terminal {

namespace {

constexpr std::uint16_t kBiosData = 0x40;
constexpr std::uint16_t kMode = 0x49;
constexpr std::uint16_t kColumnCount = 0x4A;
constexpr std::uint16_t kPageSize = 0x4C;
constexpr std::uint16_t kCursorPositions = 0x50;
constexpr std::uint16_t kCursorShape = 0x60;
constexpr std::uint16_t kActivePage = 0x62;
constexpr std::uint16_t kControllerPort = 0x63;

constexpr std::uint8_t kMonochromeMode = 7;
constexpr std::uint8_t kMonochromePort = 0xB4;

}  // namespace

bool cursorHidden(std::uint16_t shape) {
  const int start = shape >> 8;
  const int end = shape & 0xFF;
  // Bit 5 of the start line switches the cursor off; a start below the end
  // draws nothing on the EGA and VGA either.
  return (start & 0x20) != 0 || (start & 0x1F) > (end & 0x1F);
}

CursorShape cursorShapeOf(std::uint16_t shape, int characterHeight) {
  const int start = (shape >> 8) & 0x1F;
  const int end = shape & 0x1F;
  // Half the character box or more reads as a block; less as an underline.
  return 2 * (end - start + 1) >= characterHeight ? CursorShape::Block : CursorShape::Underline;
}

ScreenImage captureScreen(const pc::Memory& memory) {
  ScreenImage image;
  const std::uint8_t mode = memory.read8(kBiosData, kMode);
  image.monochrome = mode == kMonochromeMode;
  const bool monoAdapter = memory.read8(kBiosData, kControllerPort) == kMonochromePort;
  const std::uint16_t segment = monoAdapter ? 0xB000 : 0xB800;

  std::uint16_t columns = memory.read16(kBiosData, kColumnCount);
  if (columns == 0 || columns > 132) columns = ScreenImage::kColumns;
  const std::uint8_t page = memory.read8(kBiosData, kActivePage) & 7;
  const std::uint16_t pageBase =
      static_cast<std::uint16_t>(page * memory.read16(kBiosData, kPageSize));
  const int shown = std::min<int>(columns, ScreenImage::kColumns);

  for (int row = 0; row < ScreenImage::kRows; ++row) {
    for (int column = 0; column < shown; ++column) {
      const auto offset = static_cast<std::uint16_t>(pageBase + (row * columns + column) * 2);
      Cell& cell = image.at(row, column);
      cell.character = memory.read8(segment, offset);
      cell.attribute = memory.read8(segment, static_cast<std::uint16_t>(offset + 1));
    }
  }

  const std::uint16_t position =
      memory.read16(kBiosData, static_cast<std::uint16_t>(kCursorPositions + 2 * page));
  image.cursorRow = position >> 8;
  image.cursorColumn = position & 0xFF;
  const std::uint16_t shape = memory.read16(kBiosData, kCursorShape);
  image.cursorVisible =
      !cursorHidden(shape) && image.cursorRow < ScreenImage::kRows && image.cursorColumn < shown;
  image.cursorShape = cursorShapeOf(shape, image.monochrome ? 14 : 8);
  return image;
}

}  // namespace host::terminal
