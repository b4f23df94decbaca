/*
 * Keeps a list of finished tones, holding a started one in pending_ until its end arrives.
 */
#include "pc/bios/recording_sound_sink.h"

namespace pc::bios {

void RecordingSoundSink::toneStarted(std::uint32_t divisor, std::chrono::nanoseconds at) {
  pending_ = RecordedTone{divisor, Tone{divisor, {}}.frequencyHz(), at, {}};
}

void RecordingSoundSink::toneEnded(const Tone& tone, std::chrono::nanoseconds at) {
  // Without a recorded start, the start is worked back from the tone's duration.
  RecordedTone done =
      pending_.value_or(RecordedTone{tone.divisor, tone.frequencyHz(), at - tone.duration, {}});
  done.divisor = tone.divisor;
  done.frequencyHz = tone.frequencyHz();
  done.duration = at - done.start;
  tones_.push_back(done);
  pending_.reset();
}

}  // namespace pc::bios
