/*
 * Pairs the start of a tone with its end: the start waits in pending_, and the end completes it
 * and moves it to tones_, so a tone still sounding is not yet in the list.
 */
#include "test_support/recording_sound_sink.h"

namespace test_support {

void RecordingSoundSink::toneStarted(std::uint32_t divisor, std::chrono::nanoseconds at) {
  pending_ = RecordedTone{divisor, pc::Tone{divisor, {}}.frequencyHz(), at, {}};
}

void RecordingSoundSink::toneEnded(const pc::Tone& tone, std::chrono::nanoseconds at) {
  // With no start on record, the start is reckoned back from the end: an end at 1000 ns after 900
  // ns gives 100 ns.
  RecordedTone done =
      pending_.value_or(RecordedTone{tone.divisor, tone.frequencyHz(), at - tone.duration, {}});
  done.divisor = tone.divisor;
  done.frequencyHz = tone.frequencyHz();
  done.duration = at - done.start;
  tones_.push_back(done);
  pending_.reset();
}

}  // namespace test_support
