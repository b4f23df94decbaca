#pragma once

#include <string>

#include "host/picture/adapter_look.h"
#include "pc/bios/display_config.h"

namespace host {

// The display adapter of a run, as --display names it: what the PC's BIOS is
// configured with, and how its monitor draws the text.
struct Display {
  std::string name;
  pc::bios::DisplayConfig config;
  picture::AdapterLook look;
};

// Throws UsageError naming the adapters there are when `name` is none of them.
Display lookUpDisplay(const std::string& name);

}  // namespace host
