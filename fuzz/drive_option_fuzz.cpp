// The text after --drive: any bytes give a drive option that keeps its
// promises (a letter A to Z, a directory, 8.3 bad names, free space within
// the size) or a usage error, never a crash.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "host/drive_option.h"
#include "host/usage_error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    const host::DriveOption drive = host::parseDriveOption(text);
    if (drive.letter < 'A' || drive.letter > 'Z') __builtin_trap();
    if (drive.path.empty()) __builtin_trap();
    for (const auto& bad : drive.badFiles) {
      if (!host::isDosFileName(bad.name)) __builtin_trap();
    }
    if (drive.sizeBytes && drive.freeBytes && *drive.freeBytes > *drive.sizeBytes) __builtin_trap();
  } catch (const host::UsageError&) {
  }
  try {
    const char letter = host::parseDriveLetter(text, "--current");
    if (letter < 'A' || letter > 'Z') __builtin_trap();
  } catch (const host::UsageError&) {
  }
  return 0;
}
