/*
 * Recognises device names by comparing the part before the first dot with a fixed table, in which
 * several names can share one device.
 */
#include "pc/kernel/dos_devices.h"

#include <array>
#include <utility>

namespace pc::kernel {

std::optional<CharacterDevice> deviceNamed(std::string_view component) {
  static constexpr std::array<std::pair<std::string_view, CharacterDevice>, 12> kDevices{{
      {"CON", CharacterDevice::console},
      {"AUX", CharacterDevice::auxiliary},
      {"COM1", CharacterDevice::auxiliary},
      {"COM2", CharacterDevice::auxiliary},
      {"COM3", CharacterDevice::auxiliary},
      {"COM4", CharacterDevice::auxiliary},
      {"PRN", CharacterDevice::printer},
      {"LPT1", CharacterDevice::printer},
      {"LPT2", CharacterDevice::printer},
      {"LPT3", CharacterDevice::printer},
      {"NUL", CharacterDevice::null},
      {"CLOCK$", CharacterDevice::clock},
  }};
  // Without a dot, find gives npos and the whole component is compared; "CON.TXT" is cut to "CON".
  const std::string_view base = component.substr(0, component.find('.'));
  for (const auto& [name, device] : kDevices) {
    // The match is exact, so "con" finds nothing: callers must pass upper case.
    if (base == name) return device;
  }
  return std::nullopt;
}

}  // namespace pc::kernel
