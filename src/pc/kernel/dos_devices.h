#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// The character devices that DOS finds by name in any directory of any
// drive, before it looks at the disk: a file of such a name can never be
// made, opened or found, whatever its extension.
namespace pc::kernel {

enum class CharacterDevice : std::uint8_t { console, auxiliary, printer, null, clock };

// The device a canonical name component ("NUL", "CON.TXT", "LPT1") names:
// CON, AUX, COM1 to COM4, PRN, LPT1 to LPT3, NUL and CLOCK$, with any
// extension or none.
std::optional<CharacterDevice> deviceNamed(std::string_view component);

}  // namespace pc::kernel
