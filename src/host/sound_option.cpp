/*
 * Turns a sound option's text into a mode, matching case exactly.
 */
#include "host/sound_option.h"

namespace host {

std::optional<SoundOptions> parseSoundOption(std::string_view text) {
  if (text == "bell") return SoundOptions{SoundMode::Bell, {}};
  if (text == "off") return SoundOptions{SoundMode::Off, {}};
  if (text == "audio") return SoundOptions{SoundMode::Audio, {}};
  constexpr std::string_view kWav = "wav:";
  // "wav:a.wav" gives the path "a.wav"; a bare "wav:" falls through to nullopt.
  if (text.starts_with(kWav) && text.size() > kWav.size()) {
    return SoundOptions{SoundMode::Wav, std::string(text.substr(kWav.size()))};
  }
  return std::nullopt;
}

}  // namespace host
