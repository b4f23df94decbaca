/*
 * Feeds the sink two tones, the second starting at the instant the first ends, and checks that
 * neither takes over the other's start or duration.
 */
#include "test_support/recording_sound_sink.h"

#include <gtest/gtest.h>

namespace {

TEST(RecordingSoundSink, KeepsBackToBackTonesWithTheirOwnDurations) {
  using std::chrono::nanoseconds;
  test_support::RecordingSoundSink sink;
  sink.toneStarted(1355, nanoseconds{100});
  EXPECT_TRUE(sink.sounding());
  sink.toneEnded(pc::Tone{1355, nanoseconds{900}}, nanoseconds{1000});
  sink.toneStarted(1706, nanoseconds{1000});
  sink.toneEnded(pc::Tone{1706, nanoseconds{500}}, nanoseconds{1500});
  EXPECT_FALSE(sink.sounding());
  ASSERT_EQ(sink.tones().size(), 2u);
  EXPECT_EQ(sink.tones()[0].start, nanoseconds{100});
  EXPECT_EQ(sink.tones()[0].duration, nanoseconds{900});
  // The PC timer's input clock of about 1193182 Hz divided by 1355 gives about 880.6 Hz.
  EXPECT_NEAR(sink.tones()[0].frequencyHz, 880.6, 0.1);
  EXPECT_EQ(sink.tones()[1].divisor, 1706u);
  EXPECT_EQ(sink.tones()[1].start, nanoseconds{1000});
  EXPECT_EQ(sink.tones()[1].duration, nanoseconds{500});
}

}  // namespace
