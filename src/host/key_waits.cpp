/*
 * Narrows keyboard interrupts to waits: a request must ask for a key and find none buffered before
 * the text screen is read and compared.
 */
#include "host/key_waits.h"

#include "pc/bios_data_area.h"
#include "pc/requests.h"

namespace host {

void KeyWaits::requested(std::uint8_t number, const pc::Registers& in) {
  if (number != pc::interrupt::keyboard) return;
  const std::uint8_t function = in.ah();
  const bool asksForKey = function == pc::keyboard_fn::readKey ||
                          function == pc::keyboard_fn::keyWaiting ||
                          function == pc::keyboard_fn::readExtendedKey ||
                          function == pc::keyboard_fn::extendedKeyWaiting;
  if (!asksForKey) return;
  // The buffer is a ring: equal head and tail mean no key is left.
  const bool bufferEmpty = machine_.read16(pc::bda::kSegment, pc::bda::kKeyboardHead) ==
                           machine_.read16(pc::bda::kSegment, pc::bda::kKeyboardTail);
  if (!bufferEmpty) return;
  const pc::bios::ScreenSnapshot screen = pc::bios::TextScreen(machine_.memory()).active();
  // Only the previous screen counts, so A, B, A is heard three times.
  if (last_ && *last_ == screen) return;
  last_ = screen;
  if (listener_) listener_(*last_);
}

}  // namespace host
