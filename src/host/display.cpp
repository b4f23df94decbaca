/*
 * Turns an adapter name into both its BIOS configuration and its monitor look, and refuses a name
 * unless both tables know it, listing the BIOS presets instead.
 */
#include "host/display.h"

#include <string_view>

#include "host/usage_error.h"

namespace host {

Display lookUpDisplay(const std::string& name) {
  const auto config = pc::bios::displayPreset(name);
  const auto look = picture::adapterLook(name);
  if (config && look) return Display{name, *config, *look};
  std::string known;
  for (std::string_view preset : pc::bios::displayPresetNames()) {
    known += (known.empty() ? "" : ", ") + std::string(preset);
  }
  throw UsageError("--display " + name + ": unknown adapter (one of " + known + ")");
}

}  // namespace host
