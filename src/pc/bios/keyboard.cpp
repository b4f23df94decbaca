#include "pc/bios/keyboard.h"

#include "pc/bios_data_area.h"
#include "pc/hardware.h"
#include "pc/requests.h"

namespace pc::bios {

bool isEnhancedOnly(KeyStroke key) {
  // F0h marks the enhanced keys that have a scan code (Alt+Esc, Alt+[); with
  // scan code 0 it is character 240 typed with Alt and the keypad, a
  // character like any other.
  return key.scan > 0x84 || (key.character == 0xF0 && key.scan != 0);
}

KeyStroke asPlainKey(KeyStroke key) {
  if (key.character == 0xE0 && key.scan != 0) key.character = 0;
  return key;
}

Keyboard::Keyboard(Machine& machine, KeySource& source) : machine_(machine), source_(source) {}

Keyboard::~Keyboard() {
  if (installed_) machine_.removeObserver(interrupt_);
}

void Keyboard::Interrupt::requested(std::uint8_t number, const Registers&) {
  ++keyboard_.requests_;
  const TypingMoment moment =
      number == interrupt::keyboard ? TypingMoment::KeyboardRequest : TypingMoment::Request;
  if (const std::optional<KeyStroke> key = keyboard_.source_.keyTypedMeanwhile(moment)) {
    keyboard_.typeAhead(*key);
  }
}

void Keyboard::install() {
  machine_.write16(bda::kSegment, bda::kKeyboardStart, bda::kKeyboardBuffer);
  machine_.write16(bda::kSegment, bda::kKeyboardEnd, bda::kKeyboardBufferEnd);
  machine_.write16(bda::kSegment, bda::kKeyboardHead, bda::kKeyboardBuffer);
  machine_.write16(bda::kSegment, bda::kKeyboardTail, bda::kKeyboardBuffer);
  machine_.setVector(interrupt::keyboard, makeVector([this](Registers& r) { serve(r); }));
  if (!installed_) machine_.addObserver(interrupt_);
  installed_ = true;
}

std::uint16_t Keyboard::head() const {
  return machine_.read16(bda::kSegment, bda::kKeyboardHead);
}
std::uint16_t Keyboard::tail() const {
  return machine_.read16(bda::kSegment, bda::kKeyboardTail);
}

// The pointers are read back from the data area, so they are kept inside the
// buffer here even if something wrote nonsense into them.
std::uint16_t Keyboard::advance(std::uint16_t offset) const {
  offset = static_cast<std::uint16_t>(offset + 2);
  if (offset >= bda::kKeyboardBufferEnd || offset < bda::kKeyboardBuffer) {
    offset = bda::kKeyboardBuffer;
  }
  return offset;
}

bool Keyboard::typeAhead(KeyStroke key) {
  const std::uint16_t at = tail();
  const std::uint16_t next = advance(at);
  if (next == head()) {
    beepFull();
    return false;
  }
  machine_.write16(bda::kSegment, at, static_cast<std::uint16_t>(key.character | (key.scan << 8)));
  machine_.write16(bda::kSegment, bda::kKeyboardTail, next);
  return true;
}

// The speaker is driven as the BIOS drives it, through the timer and port
// 61h. The port is put back as it was found; a tune that was playing when the
// key came goes on from its next note.
void Keyboard::beepFull() {
  const std::uint8_t speaker = machine_.in8(port::systemControl);
  machine_.out8(port::timerMode, timer_command::channel2SquareWave);
  machine_.out8(port::timerChannel2, static_cast<std::uint8_t>(kFullBeepDivisor));
  machine_.out8(port::timerChannel2, static_cast<std::uint8_t>(kFullBeepDivisor >> 8));
  machine_.out8(port::systemControl,
                static_cast<std::uint8_t>(speaker | system_control::speakerOn));
  Clock& clock = machine_.clock();
  clock.waitUntil(clock.now() + kFullBeepLength);
  machine_.out8(port::systemControl,
                static_cast<std::uint8_t>(speaker & ~system_control::speakerOn));
  machine_.out8(port::systemControl, speaker);
}

int Keyboard::buffered() const {
  const int slots = (bda::kKeyboardBufferEnd - bda::kKeyboardBuffer) / 2;
  return ((tail() - head()) / 2 + slots) % slots;
}

std::optional<KeyStroke> Keyboard::peek() const {
  if (head() == tail()) return std::nullopt;
  const std::uint16_t word = machine_.read16(bda::kSegment, head());
  return KeyStroke{static_cast<std::uint8_t>(word), static_cast<std::uint8_t>(word >> 8)};
}

void Keyboard::drop() {
  machine_.write16(bda::kSegment, bda::kKeyboardHead, advance(head()));
}

std::optional<KeyStroke> Keyboard::nextPlainKey() {
  while (std::optional<KeyStroke> key = peek()) {
    if (!isEnhancedOnly(*key)) return asPlainKey(*key);
    drop();
  }
  return std::nullopt;
}

// This poll's own request has been counted already. A key that entered the
// buffer in between made the poll before this one find something, so it was
// not the last empty one.
bool Keyboard::idleSinceLastEmptyPoll() {
  const bool idle = requestsAtEmptyPoll_ && requests_ == *requestsAtEmptyPoll_ + 1 &&
                    machine_.portAccesses() == portsAtEmptyPoll_;
  requestsAtEmptyPoll_ = requests_;
  portsAtEmptyPoll_ = machine_.portAccesses();
  return idle;
}

void Keyboard::serve(Registers& r) {
  switch (r.ah()) {
    case keyboard_fn::readKey: {
      std::optional<KeyStroke> key = nextPlainKey();
      if (key) {
        drop();
      } else {
        // The buffer is empty: the program waits here until a key comes.
        do key = source_.waitForKey();
        while (isEnhancedOnly(*key));
        key = asPlainKey(*key);
      }
      r.ax = static_cast<std::uint16_t>(key->character | (key->scan << 8));
      return;
    }
    case keyboard_fn::keyWaiting: {
      if (std::optional<KeyStroke> key = nextPlainKey()) {
        r.zero = false;
        r.ax = static_cast<std::uint16_t>(key->character | (key->scan << 8));
        return;
      }
      r.zero = true;
      // The key pressed just after this poll is seen by the next one.
      const std::optional<KeyStroke> pressed =
          idleSinceLastEmptyPoll() ? source_.keyAfterIdlePoll() : source_.keyAfterEmptyPoll();
      if (pressed) typeAhead(*pressed);
      return;
    }
    default:
      return;
  }
}

}  // namespace pc::bios
