#include "screen/video.h"

#include "pc/hardware.h"

namespace screen {
namespace {

// On a CGA, touching video memory while the beam draws puts snow on the
// screen. So each single access waits for a retrace to begin, with
// interrupts off from then until the access is done: one that came in
// between could use up the retrace. Without a status port nothing waits and
// the interrupt flag is left alone. One object is one access.
class RetraceAccess {
 public:
  RetraceAccess(pc::Machine& machine, std::uint16_t statusPort)
      : machine_(machine), statusPort_(statusPort) {
    if (statusPort_ == 0) return;
    while (inRetrace()) {
    }
    machine_.cli();
    while (!inRetrace()) {
    }
  }
  ~RetraceAccess() {
    if (statusPort_ != 0) machine_.sti();
  }
  RetraceAccess(const RetraceAccess&) = delete;
  RetraceAccess& operator=(const RetraceAccess&) = delete;

 private:
  bool inRetrace() { return (machine_.in8(statusPort_) & pc::display_status::retrace) != 0; }

  pc::Machine& machine_;
  std::uint16_t statusPort_;
};

// The offset an access uses; the caller's offset moves past its bytes.
std::uint16_t stepPast(std::uint16_t& offset, int bytes) {
  const std::uint16_t at = offset;
  offset = static_cast<std::uint16_t>(offset + bytes);
  return at;
}

}  // namespace

std::uint8_t Video::ReadCellByte(std::uint16_t statusPort, std::uint16_t pageBase,
                                 std::uint16_t& offset) {
  const RetraceAccess access(machine_, statusPort);
  return machine_.read8(pageBase, stepPast(offset, 1));
}

std::uint16_t Video::ReadCell(std::uint16_t statusPort, std::uint16_t pageBase,
                              std::uint16_t& offset) {
  const RetraceAccess access(machine_, statusPort);
  return machine_.read16(pageBase, stepPast(offset, 2));
}

void Video::WriteCellByte(std::uint16_t statusPort, std::uint16_t pageBase, std::uint16_t& offset,
                          std::uint8_t value) {
  const RetraceAccess access(machine_, statusPort);
  machine_.write8(pageBase, stepPast(offset, 1), value);
}

void Video::WriteCell(std::uint16_t statusPort, std::uint16_t pageBase, std::uint16_t& offset,
                      std::uint16_t cell) {
  const RetraceAccess access(machine_, statusPort);
  machine_.write16(pageBase, stepPast(offset, 2), cell);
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
    const RetraceAccess access(machine_, statusPort);
    const std::uint16_t cell = machine_.read16(pageBase, stepPast(source, step));
    machine_.write16(pageBase, stepPast(destination, step), cell);
  }
}

}  // namespace screen
