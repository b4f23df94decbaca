/*
 * Plays tune strings through Console::PlayTune and judges them by the tones the speaker recorded:
 * timer divisor, start and duration. Time is the virtual clock, which the call itself moves
 * forward, so lengths can be compared almost exactly. A console keeps its tune settings between
 * calls, which is why the pitch cases each get a new one.
 */
#include <gtest/gtest.h>

#include "pc/bios/timer.h"
#include "screen/console.h"
#include "test_support/pc_fixture.h"

namespace {

using pc::bios::Timer;
using screen::Console;
using test_support::Pc;

// A duration in the tune player's ticks of 2048 timer cycles.
double ticksOf(std::chrono::nanoseconds duration) {
  return static_cast<double>(Timer::timeToCycles(duration)) / 2048.0;
}

TEST(PlayTune, AlertToneIsTwoBackToBackNotesOfTenTicks) {
  Pc pc;
  Console console(pc.machine);
  const pc::Vector timerVector = pc.machine.vector(0x08);
  const auto start = pc.clock.now();
  console.PlayTune("MLT255L48O3AF");

  const auto& tones = pc.sound.tones();
  ASSERT_EQ(tones.size(), 2u);
  // The division drops the fraction: 1193180 / 880 is 1355 and 1193180 / 699 is 1706, the values
  // the pitch table below expects for O3A and O3F.
  EXPECT_EQ(tones[0].divisor, 1193180u / 880);
  EXPECT_EQ(tones[1].divisor, 1193180u / 699);
  EXPECT_EQ(tones[0].start, start);
  EXPECT_EQ(tones[1].start, tones[0].start + tones[0].duration) << "legato: no gap";
  EXPECT_NEAR(ticksOf(tones[0].duration), 10, 0.001);
  EXPECT_NEAR(ticksOf(tones[1].duration), 10, 0.001);
  EXPECT_EQ(pc.clock.now(), start + Timer::cyclesToTime(20 * 2048)) << "returns as the note ends";

  // Everything it borrowed is given back.
  EXPECT_FALSE(pc.bios.speaker().sounding());
  // 65536 is the full 16-bit count at which the BIOS runs timer channel 0; any other value left
  // behind would change the speed of the time of day.
  EXPECT_EQ(pc.bios.timer().divisor(0), 65536u);
  EXPECT_EQ(pc.machine.vector(0x08), timerVector);
  EXPECT_TRUE(pc.machine.interruptsEnabled());
}

TEST(PlayTune, PitchFollowsTheOctaveSixTableWithTheLastBitShiftedOut) {
  struct Case {
    const char* tune;
    std::uint32_t divisor;
  };
  // Accidentals may cross an octave: O3C- equals O2B at 2415, and O3B# is 1139, the C of octave 4.
  // For O6C, 4186 gives 285; two octaves down, 4186 >> 2 is 1046 and the last bit shifted out is
  // 1, which makes the 1047 used further down.
  const Case cases[] = {
      {.tune = "O6C", .divisor = 285},   {.tune = "O0C", .divisor = 18356},
      {.tune = "O4A", .divisor = 677},   {.tune = "O3A#", .divisor = 1280},
      {.tune = "O2B", .divisor = 2415},  {.tune = "O5F+", .divisor = 403},
      {.tune = "O1D#", .divisor = 7648}, {.tune = "O3C-", .divisor = 2415},
      {.tune = "O3B#", .divisor = 1139}, {.tune = "O3F", .divisor = 1706},
  };
  for (const Case& c : cases) {
    Pc pc;
    Console console(pc.machine);
    console.PlayTune(std::string("MLT255L64") + c.tune);
    ASSERT_EQ(pc.sound.tones().size(), 1u) << c.tune;
    EXPECT_EQ(pc.sound.tones()[0].divisor, c.divisor) << c.tune;
  }
}

TEST(PlayTune, SettingsLastFromOneTuneToTheNextAndArticulationLeavesGaps) {
  Pc pc;
  Console console(pc.machine);
  console.PlayTune("MLT255L48O3");
  EXPECT_TRUE(pc.sound.tones().empty());
  // The lone note comes out as 1355 for 10 ticks only if the octave, tempo, length and legato of
  // the previous string all held.
  console.PlayTune("A");
  ASSERT_EQ(pc.sound.tones().size(), 1u);
  EXPECT_EQ(pc.sound.tones()[0].divisor, 1355u);
  EXPECT_NEAR(ticksOf(pc.sound.tones()[0].duration), 10, 0.001);

  // Normal articulation: 7/8 of d + d/2 = 300 ticks at tempo 120, length 4.
  Pc fresh;
  Console defaults(fresh.machine);
  const auto start = fresh.clock.now();
  defaults.PlayTune("CC");
  ASSERT_EQ(fresh.sound.tones().size(), 2u);
  EXPECT_EQ(fresh.sound.tones()[0].divisor, 1193180u / 1047) << "octave 4";
  // 7/8 of 300 is 262.5, cut to 262. The silence up to 300 is what keeps two equal notes apart as
  // two tones.
  EXPECT_NEAR(ticksOf(fresh.sound.tones()[0].duration), 262, 0.001);
  EXPECT_NEAR(ticksOf(fresh.sound.tones()[1].start - start), 300, 0.001);
  EXPECT_NEAR(ticksOf(fresh.clock.now() - start), 600, 0.001);

  // Only the recording is emptied; the console keeps its tempo and octave, so length 8 takes half
  // of 300.
  fresh.sound = {};
  defaults.PlayTune("MSL8D");
  ASSERT_EQ(fresh.sound.tones().size(), 1u);
  EXPECT_NEAR(ticksOf(fresh.sound.tones()[0].duration), 112, 0.001) << "3/4 of 150";
}

TEST(PlayTune, KeepsTheTimeOfDayRunningAndIgnoresWhatItDoesNotKnow) {
  Pc pc;
  Console console(pc.machine);
  // Two notes of 64 ticks are four of the BIOS's 65536-cycle ticks.
  console.PlayTune("MLT200L11 O3 X A L99 T9 O9 A");
  // X, L99, T9 and O9 change nothing, so the second A has the pitch and length of the first and
  // legato joins them into one tone of 128 ticks. That is 128 * 2048 = 4 * 65536 cycles, hence the
  // 4 in the BIOS tick count at 40:6C.
  ASSERT_EQ(pc.sound.tones().size(), 1u) << "the same pitch twice sounds on";
  EXPECT_EQ(pc.sound.tones()[0].divisor, 1355u);
  EXPECT_NEAR(ticksOf(pc.sound.tones()[0].duration), 128, 0.001);
  EXPECT_EQ(pc.machine.read16(0x40, 0x6C), 4);
}

}  // namespace
