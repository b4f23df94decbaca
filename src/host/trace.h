#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "pc/machine.h"
#include "pc/sound_sink.h"

namespace host {

// The --trace log: one line for every software-interrupt request (BIOS, DOS,
// the critical-error handler) with its registers going in and coming out, and
// one line for every tone of the speaker. The format is in docs/usage.md.
//
// A request's line is written when it is answered, so a request made from
// inside another one (the critical-error handler called by DOS) comes before
// the line of the request that made it; the sequence number keeps the order
// in which they were made.
class Trace final : public pc::InterruptObserver, public pc::SoundSink {
 public:
  // Tones are passed on to `sound` after they are logged.
  Trace(std::ostream& out, const pc::Clock& clock, pc::SoundSink& sound);
  ~Trace() override;

  void requested(std::uint8_t number, const pc::Registers& in) override;
  void answered(std::uint8_t number, const pc::Registers& in, const pc::Registers& out) override;

  void toneStarted(std::uint32_t divisor, std::chrono::nanoseconds at) override;
  void toneEnded(const pc::Tone& tone, std::chrono::nanoseconds at) override;

  // Writes the requests that never returned (the terminate request, or one
  // left by an exception) and flushes. Safe to call more than once.
  void finish();

 private:
  // The request's half of its line, made when it was requested.
  struct Pending {
    std::uint64_t sequence = 0;
    std::string time;
    std::string text;
  };

  void writeLine(const Pending& request, std::size_t depth, const std::string& answer);

  std::ostream& out_;
  const pc::Clock& clock_;
  pc::SoundSink& sound_;
  std::uint64_t sequence_ = 0;
  std::vector<Pending> pending_;
};

}  // namespace host
