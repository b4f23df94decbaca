#pragma once

#include <chrono>

namespace host::sound {

// Where one tune ends and the next begins. The program plays a tune as tones
// one after the other with at most short rests between them; a pause longer
// than kLongestRest is the time between two tunes. Every sink that treats a
// tune as one thing (the bell rings once for it, the sound system and the
// WAV file join tunes without the pause between them) draws the line here,
// so that they all agree.
class Tunes {
 public:
  static constexpr std::chrono::milliseconds kLongestRest{250};

  // Whether a tone starting at this time begins a tune of its own.
  bool startsTune(std::chrono::nanoseconds at) const {
    return !playedBefore_ || at - lastEnd_ >= kLongestRest;
  }

  // A tone has ended at this time.
  void toneEnded(std::chrono::nanoseconds at) {
    playedBefore_ = true;
    lastEnd_ = at;
  }

  std::chrono::nanoseconds lastEnd() const { return lastEnd_; }

 private:
  bool playedBefore_ = false;
  std::chrono::nanoseconds lastEnd_{0};
};

}  // namespace host::sound
