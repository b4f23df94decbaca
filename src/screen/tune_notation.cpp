#include "screen/tune_notation.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>

namespace screen {
namespace {

// Octave 6, C to B, in Hz; lower octaves are these shifted right.
constexpr std::array<std::uint32_t, 12> kOctave6 = {4186, 4435, 4699, 4978, 5274, 5588,
                                                    5920, 6272, 6645, 7040, 7459, 7902};
// Semitones of A to G from C.
constexpr std::array<int, 7> kLetterSemitone = {9, 11, 0, 2, 4, 5, 7};

std::uint32_t frequencyHz(int octave, int semitone) {
  const std::uint32_t top = kOctave6[semitone];
  const int shift = 6 - octave;
  if (shift == 0) return top;
  // The last bit shifted out rounds the division.
  return (top >> shift) + ((top >> (shift - 1)) & 1);
}

// Reads a decimal number at the cursor of the text, if there is one.
std::optional<int> number(const std::string& text, std::size_t& at) {
  if (at >= text.size() || !std::isdigit(static_cast<unsigned char>(text[at]))) return std::nullopt;
  int value = 0;
  while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) {
    value = std::min(value * 10 + (text[at] - '0'), 100000);
    ++at;
  }
  return value;
}

void readArticulation(const std::string& tune, std::size_t& at, TuneSettings& settings) {
  using Articulation = TuneSettings::Articulation;
  if (at >= tune.size()) return;
  switch (std::toupper(static_cast<unsigned char>(tune[at]))) {
    case 'L':
      settings.articulation = Articulation::Legato;
      ++at;
      break;
    case 'N':
      settings.articulation = Articulation::Normal;
      ++at;
      break;
    case 'S':
      settings.articulation = Articulation::Staccato;
      ++at;
      break;
    default:
      break;
  }
}

TuneNote readNote(char letter, const std::string& tune, std::size_t& at,
                  const TuneSettings& settings) {
  int semitone = kLetterSemitone[letter - 'A'];
  if (at < tune.size() && (tune[at] == '#' || tune[at] == '+')) {
    ++semitone;
    ++at;
  } else if (at < tune.size() && tune[at] == '-') {
    --semitone;
    ++at;
  }
  // C flat is the B below, B sharp the C above.
  int octave = settings.octave + (semitone < 0 ? -1 : 0) + (semitone > 11 ? 1 : 0);
  semitone = (semitone + 12) % 12;
  octave = std::clamp(octave, 0, 6);

  const std::uint32_t d = 96000 / static_cast<std::uint32_t>(settings.tempo * settings.noteLength);
  const std::uint32_t ticks = d + d / 2;
  std::uint32_t sounding = ticks;
  if (settings.articulation == TuneSettings::Articulation::Normal) sounding = ticks * 7 / 8;
  if (settings.articulation == TuneSettings::Articulation::Staccato) sounding = ticks * 3 / 4;
  return TuneNote{frequencyHz(octave, semitone), sounding, ticks};
}

}  // namespace

// The notation: ML, MN, MS (legato, normal, staccato), T tempo 32-255, L
// length 1-64, O octave 0-6, notes A to G with # or + (sharp) and - (flat).
// Case does not matter; anything else, and a number out of its range, is
// passed over and changes nothing.
std::vector<TuneNote> ParseTune(const std::string& tune, TuneSettings& settings) {
  std::vector<TuneNote> notes;
  std::size_t at = 0;
  while (at < tune.size()) {
    const char command = static_cast<char>(std::toupper(static_cast<unsigned char>(tune[at++])));
    if (command == 'M') {
      readArticulation(tune, at, settings);
    } else if (command == 'T' || command == 'L' || command == 'O') {
      const std::optional<int> value = number(tune, at);
      if (!value) continue;
      if (command == 'T' && *value >= 32 && *value <= 255) settings.tempo = *value;
      if (command == 'L' && *value >= 1 && *value <= 64) settings.noteLength = *value;
      if (command == 'O' && *value >= 0 && *value <= 6) settings.octave = *value;
    } else if (command >= 'A' && command <= 'G') {
      notes.push_back(readNote(command, tune, at, settings));
    }
  }
  return notes;
}

}  // namespace screen
