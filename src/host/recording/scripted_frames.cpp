#include "host/recording/scripted_frames.h"

#include "host/terminal/screen_image.h"

namespace host::recording {

namespace {

constexpr std::uint8_t kKeyboardInterrupt = 0x16;

// INT 16h functions 00h and 10h wait for a key; 01h and 11h only look.
bool waitsForKey(const pc::Registers& in) {
  const std::uint8_t function = in.ah();
  return function == 0x00 || function == 0x10;
}

bool looksForKey(const pc::Registers& in) {
  const std::uint8_t function = in.ah();
  return function == 0x01 || function == 0x11;
}

}  // namespace

ScriptedFrames::ScriptedFrames(const pc::Machine& machine, const pc::Clock& clock, CastWriter& cast)
    : machine_(machine), clock_(clock), cast_(cast) {}

void ScriptedFrames::requested(std::uint8_t number, const pc::Registers& in) {
  const bool keyboard = number == kKeyboardInterrupt && (waitsForKey(in) || looksForKey(in));
  if (keyboard || clock_.now() - lastFrame_ >= kLongestWithoutFrame) draw();
  if (number == kKeyboardInterrupt && waitsForKey(in)) pauses_ += kKeyPause;
}

void ScriptedFrames::finish() {
  draw();
}

void ScriptedFrames::draw() {
  lastFrame_ = clock_.now();
  cast_.output(lastFrame_ + pauses_, writer_.frame(terminal::captureScreen(machine_.memory())));
}

}  // namespace host::recording
