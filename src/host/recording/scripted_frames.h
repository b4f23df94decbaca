#pragma once

#include <chrono>

#include "host/recording/cast_writer.h"
#include "host/terminal/frame_writer.h"
#include "pc/clock.h"
#include "pc/machine.h"

namespace host::recording {

// Records a scripted run as a terminal would have shown it: the frames that
// the terminal front end would send, drawn at each key wait and after every
// 50 ms of the virtual clock, stamped with the virtual clock. A key read
// stands for a person typing, so each adds a pause of fixed length to the
// times after it.
class ScriptedFrames final : public pc::InterruptObserver {
 public:
  static constexpr std::chrono::milliseconds kKeyPause{400};
  static constexpr std::chrono::milliseconds kLongestWithoutFrame{50};

  // `box`: the adapter's character box, as the terminal is given it.
  ScriptedFrames(const pc::Machine& machine, const pc::Clock& clock, CastWriter& cast,
                 const pc::bios::CharacterBox& box);

  void requested(std::uint8_t number, const pc::Registers& in) override;
  void answered(std::uint8_t, const pc::Registers&, const pc::Registers&) override {}
  bool watchesAnswers() const override { return false; }

  // The program has ended: its last screen.
  void finish();

 private:
  void draw();

  const pc::Machine& machine_;
  const pc::Clock& clock_;
  CastWriter& cast_;
  terminal::FrameWriter writer_;
  pc::Clock::Duration pauses_{0};
  pc::Clock::Duration lastFrame_{0};
};

}  // namespace host::recording
