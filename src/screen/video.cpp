#include "screen/video.h"

#include "screen/interrupts.h"

namespace screen {
namespace {

constexpr std::uint16_t kMonoSegment = 0xB000;
constexpr std::uint16_t kColourSegment = 0xB800;
constexpr std::uint16_t kMonoStatus = 0x3BA;
constexpr std::uint16_t kColourStatus = 0x3DA;

}  // namespace

// The monochrome controller answers at 3B4h, whose low byte the BIOS keeps
// at 0040:0063; any other value there means a colour controller.
bool Video::monoController() const {
  return machine_.read8(0x0040, 0x0063) == 0xB4;
}

// A Hercules card's vertical sync (bit 7 of 3BAh) changes many times within
// 32768 readings; a plain monochrome adapter's never does.
bool Video::herculesSync() {
  const std::uint8_t first = machine_.in8(kMonoStatus) & 0x80;
  for (int reading = 0; reading < 32768; ++reading) {
    if ((machine_.in8(kMonoStatus) & 0x80) != first) return true;
  }
  return false;
}

std::int16_t Video::decideDisplay() {
  const bool mono = monoController();
  state_.VideoSegment = kColourSegment;
  if (mono) {
    state_.VideoSegment = kMonoSegment;
    if (herculesSync()) return 2;
  }

  const pc::Registers combination = callInterrupt(machine_, kVideoInterrupt, 0x1A00);
  if (combination.al() == 0x1A) {
    if (combination.bl() == 0x07) return mono ? 6 : 11;
    if (combination.bl() == 0x08) return mono ? 6 : 7;
  }

  const pc::Registers ega = callInterrupt(machine_, kVideoInterrupt, 0x1200, 0x0010);
  if (ega.bl() != 0x10) {
    if ((ega.cl() & 6) != 6) return ega.bh() == 0 ? 5 : 4;
    if (ega.bh() == 0) return 10;
  }

  if (mono) return 1;
  const pc::Registers again = callInterrupt(machine_, kVideoInterrupt, 0x1A00);
  if (again.al() == 0) {
    state_.StatusPort = kColourStatus;
    return 3;
  }
  return again.bl() == 0x0B ? 8 : 9;
}

std::int16_t Video::DetectDisplay() {
  if (state_.DisplayType == 0) {
    state_.StatusPort = 0;
    state_.DisplayType = static_cast<std::uint16_t>(decideDisplay());
  }
  return static_cast<std::int16_t>(state_.DisplayType);
}

}  // namespace screen
