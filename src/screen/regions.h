#pragma once

#include <cstdint>

#include "screen/video.h"

namespace screen {

// Blanks the rectangle from (ULRow, ULCol) to (LRRow, LRCol), 1-based and
// inclusive, directly in video memory. Attr 255 (-1) keeps every cell's
// attribute; Page 255 (-1) means the active page. Leaves the console alone.
void ClearRegion(Video& video, std::int16_t ULRow, std::int16_t ULCol, std::int16_t LRRow,
                 std::int16_t LRCol, std::int16_t Attr, std::int16_t Page);

// The number of cells (and 16-bit words of video memory) of a rectangle.
std::uint16_t RegionCells(std::int16_t ULRow, std::int16_t ULCol, std::int16_t LRRow,
                          std::int16_t LRCol);

}  // namespace screen
