/*
 * Checks timer ticks and speaker tones against a virtual clock, which makes every expected time
 * exact. The tests program the channels through ports 0x43 and 0x40 to 0x42, move time on with
 * halt() or waitUntil(), and read results from the data area, the latched count or the recording
 * sink. Timer and speaker share one machine, and the speaker is built with the timer because its
 * pitch comes from channel 2.
 */
#include <gtest/gtest.h>

#include "pc/bios/speaker.h"
#include "pc/bios/timer.h"
#include "pc/bios_data_area.h"
#include "test_support/recording_sound_sink.h"

namespace {

namespace bda = pc::bda;
using pc::bios::Timer;

struct TimerTest : ::testing::Test {
  pc::VirtualClock clock;
  pc::Machine machine{clock};
  test_support::RecordingSoundSink sink;
  Timer timer{machine};
  pc::bios::Speaker speaker{machine, timer, sink};

  void SetUp() override {
    timer.install();
    speaker.install();
  }
  // The control byte selects low byte then high byte, so the two data writes must keep that order:
  // 1355 is 0x054B and goes out as 0x4B, then 0x05.
  void program(int channel, std::uint16_t divisor) {
    machine.out8(0x43, static_cast<std::uint8_t>((channel << 6) | 0x36));
    machine.out8(static_cast<std::uint16_t>(0x40 + channel), static_cast<std::uint8_t>(divisor));
    machine.out8(static_cast<std::uint16_t>(0x40 + channel),
                 static_cast<std::uint8_t>(divisor >> 8));
  }
  std::uint32_t biosTicks() const {
    return machine.read16(bda::kSegment, bda::kTimerTicks) |
           machine.read16(bda::kSegment, bda::kTimerTicks + 2) << 16;
  }
};

TEST_F(TimerTest, HaltWaitsForTheNextTickOfTheProgrammedDivisor) {
  machine.halt();
  EXPECT_EQ(clock.now(), Timer::cyclesToTime(65536)) << "power-on divisor 65536, 18.2 per second";
  EXPECT_EQ(biosTicks(), 1u);

  program(0, 2048);
  const auto loaded = clock.now();
  for (int i = 1; i <= 40; ++i) machine.halt();
  // The 40 ticks are converted as one span, so rounding a single tick to clock units cannot add
  // up.
  EXPECT_EQ(clock.now() - loaded, Timer::cyclesToTime(40 * 2048));
  EXPECT_EQ(biosTicks(), 41u);
  EXPECT_EQ(timer.interruptsRaised(), 41u);

  // Time spent elsewhere: the next tick is still on the divisor's grid.
  clock.waitUntil(clock.now() + Timer::cyclesToTime(3000));
  // 3000 cycles run past tick 41 and 952 into the next period, so this halt waits only the
  // remaining 1096 and ends on tick 42.
  machine.halt();
  EXPECT_EQ(clock.now() - loaded, Timer::cyclesToTime(42 * 2048));
}

TEST_F(TimerTest, DefaultTimerInterruptCallsTheUserHookAndWrapsAtMidnight) {
  int hooks = 0;
  machine.setVector(0x1C, pc::makeVector([&](pc::Registers&) { ++hooks; }));
  // 0x001800AF is the last count of the day; the next tick makes it 0 and sets the midnight flag.
  machine.write16(bda::kSegment, bda::kTimerTicks, 0x00AF);
  machine.write16(bda::kSegment, bda::kTimerTicks + 2, 0x0018);
  machine.halt();
  EXPECT_EQ(biosTicks(), 0u);
  EXPECT_EQ(machine.read8(bda::kSegment, bda::kMidnight), 1);
  EXPECT_EQ(hooks, 1);
}

// With interrupts off no tick could end the wait, so halt() throws before the clock moves.
TEST_F(TimerTest, HaltWithInterruptsOffIsRefused) {
  machine.cli();
  EXPECT_THROW(machine.halt(), std::logic_error);
  EXPECT_EQ(clock.now(), pc::Clock::Duration{0});
}

TEST_F(TimerTest, LatchedCountShowsHowFarTheChannelHasCounted) {
  program(0, 1000);
  clock.waitUntil(clock.now() + Timer::cyclesToTime(250));
  machine.out8(0x43, 0x00);
  clock.waitUntil(clock.now() + Timer::cyclesToTime(100));  // the latch holds still
  // Low byte first, in separate statements, since the operands of | have no fixed evaluation
  // order. The channel counts down: 1000 - 250 = 750.
  const int low = machine.in8(0x40);
  const int high = machine.in8(0x40);
  EXPECT_EQ(low | high << 8, 750);
}

TEST_F(TimerTest, SpeakerSoundsWhileGateAndDataAreOnAndSplitsTonesAtANewDivisor) {
  program(2, 1355);
  machine.out8(0x61, 0x01);  // gate alone is silent
  clock.waitUntil(std::chrono::milliseconds(1));
  machine.out8(0x61, machine.in8(0x61) | 0x03);
  EXPECT_TRUE(sink.sounding());
  clock.waitUntil(std::chrono::milliseconds(5));
  program(2, 1355);  // the same pitch again goes on sounding
  clock.waitUntil(std::chrono::milliseconds(11));
  program(2, 1706);
  clock.waitUntil(std::chrono::milliseconds(20));
  // Low byte only: the new divisor is complete with one write.
  machine.out8(0x43, 0xB4 & ~0x20);
  machine.out8(0x42, 200);
  clock.waitUntil(std::chrono::milliseconds(22));
  machine.out8(0x61, machine.in8(0x61) & ~0x02);
  EXPECT_FALSE(sink.sounding());
  machine.out8(0x61, 0x02);  // data without the gate is silent too

  struct Expected {
    std::uint32_t divisor;
    int startMs, lengthMs;
  };
  // Each tone starts where the one before ends: 1 + 10 = 11, 11 + 9 = 20, 20 + 2 = 22. The
  // repeated 1355 at 5 ms adds no entry.
  const Expected expected[] = {{.divisor = 1355, .startMs = 1, .lengthMs = 10},
                               {.divisor = 1706, .startMs = 11, .lengthMs = 9},
                               {.divisor = 200, .startMs = 20, .lengthMs = 2}};
  // Stops here on a wrong count, because the loop indexes the recorded tones.
  ASSERT_EQ(sink.tones().size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(sink.tones()[i].divisor, expected[i].divisor) << i;
    EXPECT_EQ(sink.tones()[i].start, std::chrono::milliseconds(expected[i].startMs)) << i;
    EXPECT_EQ(sink.tones()[i].duration, std::chrono::milliseconds(expected[i].lengthMs)) << i;
  }
}

TEST(TimerTime, CyclesSurviveTheRoundTripThroughNanoseconds) {
  // A cycle lasts about 838.1 ns, so cutting off fractions in both directions would turn 1 cycle
  // into 0. The last value is a year of cycles, about 3.8e13, where multiplying by 1e9 would no
  // longer fit in 64 bits.
  for (std::uint64_t cycles : {0ull, 1ull, 2048ull, 20480ull, 65536ull, 1193180ull, 123456789ull,
                               1193180ull * 3600 * 24 * 365}) {
    EXPECT_EQ(Timer::timeToCycles(Timer::cyclesToTime(cycles)), cycles) << cycles;
  }
}

}  // namespace
