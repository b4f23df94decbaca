#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "input/key_wait.h"

namespace flow {

inline constexpr std::int16_t FileCount = 36;

// The state of the dialogue, for the whole run; nothing outside the flow
// sees it.
struct InstallerState {
  // Exactly PathFieldWidth characters while the field is edited, the text up
  // to its last non-blank character between edits.
  std::string TargetPath;
  std::string TargetDrive = " ";                // taken from TargetPath when it is checked
  std::string SourceDrive = " ";                // the drive current at start, then edited
  input::KeyCode LastKey = 0;                   // handed in and out of the field and the question
  std::array<std::string, FileCount> FileList;  // entry i at index i - 1
};

// Refused anywhere in the target path: "(/[]|<>+=;,*? " and the double quote.
inline constexpr std::string_view BadPathChars = "(/[]|<>+=;,*? \"";
inline constexpr std::string_view AlertTune = "MLT255L48O3AF";
// Both limits are 362,496 bytes, though the free-space message asks for 720k.
inline constexpr std::int32_t MinDiskBytes = 0x58800;
inline constexpr std::int32_t MinFreeBytes = 0x58800;
inline constexpr std::string_view DefaultTarget = "C:\\FK3";
inline constexpr std::size_t PathFieldWidth = 65;
inline constexpr std::size_t CopyBufferSize = 4096;
inline constexpr std::size_t ErrorTextWidth = 66;

// The program's DOS return codes; a completed installation returns 0.
inline constexpr std::int16_t kCopyFailed = 2;
inline constexpr std::int16_t kLeftWithEsc = 3;

// The product's files in the order they are copied. The first one's presence
// on the source drive tells that the right disk is in it.
const std::array<std::string_view, FileCount>& Manifest();

}  // namespace flow
