/*
 * Turns the interrupts a program requests into timed frames of a recording. A request may draw the
 * screen from the machine's memory, stamped with the virtual clock plus the pauses added so far;
 * finish() draws once more for what changed since.
 */
#include "host/recording/scripted_frames.h"

#include "pc/bios/text_screen.h"
#include "pc/requests.h"

namespace host::recording {

namespace {

// Some INT 16h functions wait for a key; others only look.
bool waitsForKey(const pc::Registers& in) {
  const std::uint8_t function = in.ah();
  return function == pc::keyboard_fn::readKey || function == pc::keyboard_fn::readExtendedKey;
}

bool looksForKey(const pc::Registers& in) {
  const std::uint8_t function = in.ah();
  return function == pc::keyboard_fn::keyWaiting || function == pc::keyboard_fn::extendedKeyWaiting;
}

}  // namespace

ScriptedFrames::ScriptedFrames(const pc::Machine& machine, const pc::Clock& clock, CastWriter& cast,
                               const pc::bios::CharacterBox& box)
    : machine_(machine), clock_(clock), cast_(cast), writer_(terminal::OutputTraits{}, box) {}

void ScriptedFrames::requested(std::uint8_t number, const pc::Registers& in) {
  const bool keyboard = number == pc::interrupt::keyboard && (waitsForKey(in) || looksForKey(in));
  // With the last frame at 100 ms, a request at 149 ms that is not for a key draws nothing, and
  // one at 150 ms draws.
  if (keyboard || clock_.now() - lastFrame_ >= kLongestWithoutFrame) draw();
  // Added after drawing, so only later frames move: a first wait at 1000 ms is stamped 1000, a
  // frame at 1010 ms is stamped 1410.
  if (number == pc::interrupt::keyboard && waitsForKey(in)) pauses_ += kKeyPause;
}

void ScriptedFrames::finish() {
  draw();
}

void ScriptedFrames::draw() {
  lastFrame_ = clock_.now();
  cast_.output(lastFrame_ + pauses_,
               writer_.frame(pc::bios::TextScreen(machine_.memory()).active()));
}

}  // namespace host::recording
