#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace screen {

// What the notation sets and keeps until it is set again, also from one
// tune to the next.
struct TuneSettings {
  int tempo = 120;
  int noteLength = 4;
  int octave = 4;
  // Of each note's length, the part that sounds: 8/8 legato, 7/8 normal,
  // 3/4 staccato.
  enum class Articulation { Legato, Normal, Staccato };
  Articulation articulation = Articulation::Normal;
};

// One note as the timer plays it: a pitch, how long it sounds and how long
// it lasts with the silence after it, in ticks of kTuneTickDivisor cycles.
struct TuneNote {
  std::uint32_t hz = 0;
  std::uint32_t soundingTicks = 0;
  std::uint32_t totalTicks = 0;

  friend bool operator==(const TuneNote&, const TuneNote&) = default;
};

// Note lengths are counted in ticks of 2048 timer cycles, 582.6 per second.
inline constexpr std::uint16_t kTuneTickDivisor = 2048;

// The notes of a tune, with the settings it changes left in settings.
std::vector<TuneNote> ParseTune(const std::string& tune, TuneSettings& settings);

}  // namespace screen
