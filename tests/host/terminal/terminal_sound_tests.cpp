#include "host/terminal/terminal_sound.h"

#include <gtest/gtest.h>

#include <chrono>

namespace host::terminal {
namespace {

using std::chrono::milliseconds;
using std::chrono::nanoseconds;

// The alert tune: two tones of about 17 ms, one right after the other.
void playAlert(pc::SoundSink& sink, nanoseconds start) {
  constexpr nanoseconds kTone{17'164'000};
  for (const std::uint32_t divisor : {1356u, 1707u}) {
    sink.toneStarted(divisor, start);
    sink.toneEnded(pc::Tone{divisor, kTone}, start + kTone);
    start += kTone;
  }
}

TEST(TerminalSound, DrawsBeforeEveryToneAndRingsOncePerTune) {
  int frames = 0;
  int rings = 0;
  TerminalSound sound([&] { ++frames; }, [&] { ++rings; });
  playAlert(sound, nanoseconds{0});
  EXPECT_EQ(frames, 2);
  EXPECT_EQ(rings, 1);
  playAlert(sound, milliseconds{3000});
  EXPECT_EQ(frames, 4);
  EXPECT_EQ(rings, 2);
}

TEST(TerminalSound, WithoutABellOnlyDraws) {
  int frames = 0;
  TerminalSound sound([&] { ++frames; }, {});
  playAlert(sound, nanoseconds{0});
  EXPECT_EQ(frames, 2);
}

// The sound system is asked once per tune, at its start: the bell rings for
// a tune it does not play, so a device that fails later is made up for.
TEST(TerminalSound, RingsOnlyForATuneTheSoundSystemDoesNotPlay) {
  int rings = 0;
  int asked = 0;
  bool plays = true;
  TerminalSound sound([] {}, [&] { ++rings; },
                      [&] {
                        ++asked;
                        return plays;
                      });
  playAlert(sound, nanoseconds{0});
  EXPECT_EQ(rings, 0);
  plays = false;
  playAlert(sound, milliseconds{3000});
  EXPECT_EQ(rings, 1);
  EXPECT_EQ(asked, 2);
}

}  // namespace
}  // namespace host::terminal
