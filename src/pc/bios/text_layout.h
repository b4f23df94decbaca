#pragma once

#include <cstdint>

#include "pc/bios_data_area.h"
#include "pc/hardware.h"
#include "pc/machine.h"
#include "pc/requests.h"

namespace pc::bios {

constexpr int kPages = 8;

// Where the text mode's cells lie, as the data area describes it.
struct TextLayout {
  std::uint16_t segment = video_memory::colourSegment;
  std::uint16_t pageSize = 4096;
  int columns = 80;
  int rows = 25;

  static std::uint16_t segmentFor(std::uint8_t mode) {
    return mode == video_mode::monochromeText ? video_memory::monoSegment
                                              : video_memory::colourSegment;
  }

  static TextLayout of(const Machine& machine) {
    TextLayout layout;
    layout.segment = segmentFor(machine.read8(bda::kSegment, bda::kVideoMode));
    layout.pageSize = machine.read16(bda::kSegment, bda::kPageSize);
    layout.columns = machine.read16(bda::kSegment, bda::kColumns);
    layout.rows = machine.read8(bda::kSegment, bda::kRowsMinusOne) + 1;
    return layout;
  }

  // Byte offset of a cell from the segment, rows and columns from 0.
  std::uint16_t offset(int page, int row, int column) const {
    return static_cast<std::uint16_t>(page * pageSize + (row * columns + column) * 2);
  }
};

}  // namespace pc::bios
