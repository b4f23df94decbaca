#include "screen/video.h"

#include "pc/bios_data_area.h"
#include "pc/hardware.h"
#include "screen/bios_requests.h"

namespace screen {
namespace {

// AL after a display combination request the BIOS answered.
constexpr std::uint8_t kCombinationAnswered = 0x1A;
// AL after one it did not: what the request had put there.
constexpr std::uint8_t kCombinationAbsent = 0x00;
// Active display codes of the display combination request.
constexpr std::uint8_t kVgaAnalogMonochrome = 0x07;
constexpr std::uint8_t kVgaAnalogColour = 0x08;
constexpr std::uint8_t kMcgaAnalogMonochrome = 0x0B;
// BL after an EGA information request no EGA BIOS answered.
constexpr std::uint8_t kNoEga = 0x10;
// Switch bits 1 and 2: both set for a standard colour display.
constexpr std::uint8_t kStandardColourSwitches = 6;

}  // namespace

// The monochrome controller answers at 3B4h, whose low byte the BIOS keeps
// in its data area; any other value there means a colour controller.
bool Video::monoController() const {
  return machine_.read8(pc::bda::kSegment, pc::bda::kCrtcPort) ==
         static_cast<std::uint8_t>(pc::port::monoCrtc);
}

// A Hercules card's vertical sync (bit 7 of 3BAh) changes many times within
// 32768 readings; a plain monochrome adapter's never does.
bool Video::herculesSync() {
  constexpr std::uint8_t kSync = pc::display_status::herculesSync;
  const std::uint8_t first = machine_.in8(pc::port::monoStatus) & kSync;
  for (int reading = 0; reading < 32768; ++reading) {
    if ((machine_.in8(pc::port::monoStatus) & kSync) != first) return true;
  }
  return false;
}

std::int16_t Video::decideDisplay() {
  const bool mono = monoController();
  state_.VideoSegment = pc::video_memory::colourSegment;
  if (mono) {
    state_.VideoSegment = pc::video_memory::monoSegment;
    if (herculesSync()) return display::hercules;
  }

  const bios::DisplayCombination combination = bios::ReadDisplayCombination(machine_);
  if (combination.status == kCombinationAnswered) {
    if (combination.active == kVgaAnalogMonochrome) {
      return mono ? display::vgaOnMonochrome : display::vgaMonochromeOnColour;
    }
    if (combination.active == kVgaAnalogColour) {
      return mono ? display::vgaOnMonochrome : display::vgaColour;
    }
  }

  const bios::EgaInformation ega = bios::ReadEgaInformation(machine_);
  if (ega.memory != kNoEga) {
    const bool colourMode = ega.modeFlag == 0;
    if ((ega.switches & kStandardColourSwitches) != kStandardColourSwitches) {
      return colourMode ? display::egaColour : display::egaMonochrome;
    }
    if (colourMode) return display::egaStandardColour;
  }

  if (mono) return display::monochromeAdapter;
  const bios::DisplayCombination again = bios::ReadDisplayCombination(machine_);
  if (again.status == kCombinationAbsent) {
    state_.StatusPort = pc::port::colourStatus;
    return display::cga;
  }
  return again.active == kMcgaAnalogMonochrome ? display::mcgaMonochrome : display::mcgaOther;
}

std::int16_t Video::DetectDisplay() {
  if (state_.DisplayType == 0) {
    state_.StatusPort = 0;
    state_.DisplayType = static_cast<std::uint16_t>(decideDisplay());
  }
  return static_cast<std::int16_t>(state_.DisplayType);
}

}  // namespace screen
