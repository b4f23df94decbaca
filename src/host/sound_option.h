#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace host {

// What the speaker does in a run.
enum class SoundMode {
  Bell,   // the terminal bell once per tune; the tune's duration is still waited
  Off,    // silence; the duration is still waited
  Audio,  // the square waves through the sound system
  Wav,    // every tune appended to a WAV file
};

struct SoundOptions {
  SoundMode mode = SoundMode::Bell;
  std::string wavPath;  // for SoundMode::Wav
};

// "bell", "off", "audio" or "wav:FILE" (FILE not empty); nothing for
// anything else.
std::optional<SoundOptions> parseSoundOption(std::string_view text);

}  // namespace host
