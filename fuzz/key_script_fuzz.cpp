// Key scripts come from the command line and from files: any bytes must
// give keys or a usage error, never a crash or a key that the BIOS could
// not deliver.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "host/key_script.h"
#include "host/usage_error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view script(reinterpret_cast<const char*>(data), size);
  try {
    const auto keys = host::parseKeyScript(script);
    // Each key takes at least one byte of the script, so a script can
    // never type more keys than it has bytes.
    if (keys.size() > size) __builtin_trap();
  } catch (const host::UsageError&) {
  }
  return 0;
}
