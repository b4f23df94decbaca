/*
 * Turns writes to the system control port and loads of timer channel 2 into tones for the sound
 * sink. Both paths meet in start and stop, which share the divisor and start time of the current
 * tone; install must run before either path is live.
 */
#include "pc/bios/speaker.h"

#include "pc/hardware.h"

namespace pc::bios {

Speaker::Speaker(Machine& machine, Timer& timer, SoundSink& sink)
    : machine_(machine), timer_(timer), sink_(sink) {}

void Speaker::install() {
  machine_.mapPort(
      port::systemControl, [this] { return read(); }, [this](std::uint8_t v) { write(v); });
  timer_.onChannel2Loaded([this] { divisorChanged(); });
}

// Bit 4 follows the memory refresh and changes at every read, so a delay loop
// that counts its edges finishes.
std::uint8_t Speaker::read() {
  refresh_ = !refresh_;
  return static_cast<std::uint8_t>((port_ & system_control::written) |
                                   (refresh_ ? system_control::refreshToggle : 0x00));
}

void Speaker::write(std::uint8_t value) {
  port_ = value;
  // One bit of the mask alone counts as off.
  const bool on = (value & system_control::speakerOn) == system_control::speakerOn;
  if (on && !sounding_) start();
  if (!on && sounding_) stop();
}

void Speaker::divisorChanged() {
  // Loading the same divisor again leaves the tone unbroken.
  if (!sounding_ || timer_.divisor(2) == divisor_) return;
  stop();
  start();
}

void Speaker::start() {
  sounding_ = true;
  divisor_ = timer_.divisor(2);
  startedAt_ = machine_.clock().now();
  sink_.toneStarted(divisor_, startedAt_);
}

void Speaker::stop() {
  sounding_ = false;
  const Clock::Duration now = machine_.clock().now();
  // The divisor kept here is still the old one, since start replaces it only afterwards.
  sink_.toneEnded(Tone{divisor_, now - startedAt_}, now);
}

}  // namespace pc::bios
