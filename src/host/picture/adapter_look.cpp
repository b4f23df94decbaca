#include "host/picture/adapter_look.h"

#include <array>
#include <utility>

namespace host::picture {

std::optional<AdapterLook> adapterLook(std::string_view adapter) {
  // The monochrome cards and the VGA draw 9 dots across; the VGA and the
  // MCGA BIOS map an 8-line cursor onto their 16-line box, the EGA's does not.
  static constexpr std::array<std::pair<std::string_view, AdapterLook>, 9> kLooks{{
      {"mda", {9, 14, false}},
      {"hercules", {9, 14, false}},
      {"cga", {8, 8, false}},
      {"ega", {8, 14, false}},
      {"ega-mono", {8, 14, false}},
      {"ega-std", {8, 14, false}},
      {"vga", {9, 16, true}},
      {"vga-mono", {9, 16, true}},
      {"mcga", {8, 16, true}},
  }};
  for (const auto& [name, look] : kLooks) {
    if (name == adapter) return look;
  }
  return std::nullopt;
}

}  // namespace host::picture
