#include "screen/video.h"

namespace screen {

// On a CGA, touching video memory while the beam draws puts snow on the
// screen. So each single access waits for a retrace to begin, with
// interrupts off from then until the access is done: one that came in
// between could use up the retrace. Without a status port nothing waits and
// the interrupt flag is left alone.
void Video::beginAccess(std::uint16_t statusPort) {
  if (statusPort == 0) return;
  while (machine_.in8(statusPort) & 1) {
  }
  machine_.cli();
  while (!(machine_.in8(statusPort) & 1)) {
  }
}

void Video::endAccess(std::uint16_t statusPort) {
  if (statusPort != 0) machine_.sti();
}

std::uint8_t Video::ReadCellByte(std::uint16_t statusPort, std::uint16_t pageBase,
                                 std::uint16_t& offset) {
  beginAccess(statusPort);
  const std::uint8_t value = machine_.read8(pageBase, offset);
  endAccess(statusPort);
  offset = static_cast<std::uint16_t>(offset + 1);
  return value;
}

std::uint16_t Video::ReadCell(std::uint16_t statusPort, std::uint16_t pageBase,
                              std::uint16_t& offset) {
  beginAccess(statusPort);
  const std::uint16_t value = machine_.read16(pageBase, offset);
  endAccess(statusPort);
  offset = static_cast<std::uint16_t>(offset + 2);
  return value;
}

void Video::WriteCellByte(std::uint16_t statusPort, std::uint16_t pageBase, std::uint16_t& offset,
                          std::uint8_t value) {
  beginAccess(statusPort);
  machine_.write8(pageBase, offset, value);
  endAccess(statusPort);
  offset = static_cast<std::uint16_t>(offset + 1);
}

void Video::WriteCell(std::uint16_t statusPort, std::uint16_t pageBase, std::uint16_t& offset,
                      std::uint16_t cell) {
  beginAccess(statusPort);
  machine_.write16(pageBase, offset, cell);
  endAccess(statusPort);
  offset = static_cast<std::uint16_t>(offset + 2);
}

void Video::FillCells(std::uint16_t statusPort, std::uint16_t pageBase, std::uint16_t& offset,
                      std::uint16_t cell, std::uint16_t count) {
  for (std::uint16_t i = 0; i < count; ++i) WriteCell(statusPort, pageBase, offset, cell);
}

void Video::MoveCells(std::uint16_t statusPort, std::uint16_t pageBase, std::uint16_t& source,
                      std::uint16_t& destination, std::uint16_t count, MoveDirection direction) {
  const int step = direction == MoveDirection::Forward ? 2 : -2;
  for (std::uint16_t i = 0; i < count; ++i) {
    // Moving one cell is one access: both halves fit in the same retrace.
    beginAccess(statusPort);
    machine_.write16(pageBase, destination, machine_.read16(pageBase, source));
    endAccess(statusPort);
    source = static_cast<std::uint16_t>(source + step);
    destination = static_cast<std::uint16_t>(destination + step);
  }
}

}  // namespace screen
