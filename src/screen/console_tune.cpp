#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <optional>

#include "screen/console.h"

namespace screen {
namespace {

constexpr std::uint32_t kTimerHz = 1193180;
// Note lengths are counted in ticks of 2048 timer cycles, 582.6 per second.
constexpr std::uint16_t kTickDivisor = 2048;
// The BIOS's own tick comes every 65536 cycles: every 32nd of ours.
constexpr std::uint32_t kTicksPerBiosTick = 65536 / kTickDivisor;

// Octave 6, C to B, in Hz; lower octaves are these shifted right.
constexpr std::array<std::uint32_t, 12> kOctave6 = {4186, 4435, 4699, 4978, 5274, 5588,
                                                    5920, 6272, 6645, 7040, 7459, 7902};
// Semitones of A to G from C.
constexpr std::array<int, 7> kLetterSemitone = {9, 11, 0, 2, 4, 5, 7};

std::uint32_t frequencyHz(int octave, int semitone) {
  const std::uint32_t top = kOctave6[semitone];
  const int shift = 6 - octave;
  if (shift == 0) return top;
  // The last bit shifted out rounds the division.
  return (top >> shift) + ((top >> (shift - 1)) & 1);
}

// The timer and speaker, set up for one tune and given back as they were
// when it ends, however it ends: channel 0 runs at the tick rate and a hook
// on INT 08h counts its interrupts while the tune waits in HLT.
class TuneTimer {
 public:
  explicit TuneTimer(pc::Machine& machine) : machine_(machine), saved_(machine.vector(0x08)) {
    machine_.setVector(0x08, pc::makeVector([this](pc::Registers& r) { tick(r); }));
    programChannel0(kTickDivisor);
  }
  ~TuneTimer() {
    speaker(false);
    programChannel0(0);  // 65536, the BIOS's rate
    machine_.setVector(0x08, saved_);
  }
  TuneTimer(const TuneTimer&) = delete;
  TuneTimer& operator=(const TuneTimer&) = delete;

  void sound(std::uint32_t hz) {
    const auto divisor = static_cast<std::uint16_t>(kTimerHz / hz);
    machine_.out8(0x43, 0xB6);  // channel 2, low then high byte, square wave
    machine_.out8(0x42, static_cast<std::uint8_t>(divisor));
    machine_.out8(0x42, static_cast<std::uint8_t>(divisor >> 8));
    speaker(true);
  }
  void speaker(bool on) {
    const std::uint8_t port = machine_.in8(0x61);
    machine_.out8(0x61, static_cast<std::uint8_t>(on ? port | 0x03 : port & ~0x03));
  }
  void wait(std::uint32_t ticks) {
    const std::uint64_t until = ticks_ + ticks;
    while (ticks_ < until) machine_.halt();
  }

 private:
  void programChannel0(std::uint16_t divisor) {
    machine_.cli();
    machine_.out8(0x43, 0x36);  // channel 0, low then high byte, square wave
    machine_.out8(0x40, static_cast<std::uint8_t>(divisor));
    machine_.out8(0x40, static_cast<std::uint8_t>(divisor >> 8));
    machine_.sti();
  }
  // Passes every 32nd tick on, so the BIOS's time of day keeps its pace.
  void tick(pc::Registers& r) {
    ++ticks_;
    if (ticks_ % kTicksPerBiosTick == 0 && saved_) (*saved_)(r);
  }

  pc::Machine& machine_;
  pc::Vector saved_;
  std::uint64_t ticks_ = 0;
};

// Reads a decimal number at the cursor of the text, if there is one.
std::optional<int> number(const std::string& text, std::size_t& at) {
  if (at >= text.size() || !std::isdigit(static_cast<unsigned char>(text[at]))) return std::nullopt;
  int value = 0;
  while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) {
    value = std::min(value * 10 + (text[at] - '0'), 100000);
    ++at;
  }
  return value;
}

}  // namespace

// The notation: ML, MN, MS (legato, normal, staccato), T tempo 32-255, L
// length 1-64, O octave 0-6, notes A to G with # or + (sharp) and - (flat).
// Case does not matter; anything else, and a number out of its range, is
// passed over and changes nothing.
void Console::PlayTune(const std::string& tune) {
  TuneTimer timer(machine_);
  std::size_t at = 0;
  while (at < tune.size()) {
    const char command = static_cast<char>(std::toupper(static_cast<unsigned char>(tune[at++])));
    if (command == 'M' && at < tune.size()) {
      switch (std::toupper(static_cast<unsigned char>(tune[at]))) {
        case 'L':
          articulation_ = Articulation::Legato;
          ++at;
          break;
        case 'N':
          articulation_ = Articulation::Normal;
          ++at;
          break;
        case 'S':
          articulation_ = Articulation::Staccato;
          ++at;
          break;
        default:
          break;
      }
    } else if (command == 'T' || command == 'L' || command == 'O') {
      const std::optional<int> value = number(tune, at);
      if (!value) continue;
      if (command == 'T' && *value >= 32 && *value <= 255) tempo_ = *value;
      if (command == 'L' && *value >= 1 && *value <= 64) noteLength_ = *value;
      if (command == 'O' && *value >= 0 && *value <= 6) octave_ = *value;
    } else if (command >= 'A' && command <= 'G') {
      int semitone = kLetterSemitone[command - 'A'];
      if (at < tune.size() && (tune[at] == '#' || tune[at] == '+')) {
        ++semitone;
        ++at;
      } else if (at < tune.size() && tune[at] == '-') {
        --semitone;
        ++at;
      }
      // C flat is the B below, B sharp the C above.
      int octave = octave_ + (semitone < 0 ? -1 : 0) + (semitone > 11 ? 1 : 0);
      semitone = (semitone + 12) % 12;
      octave = std::clamp(octave, 0, 6);

      const std::uint32_t d = 96000 / static_cast<std::uint32_t>(tempo_ * noteLength_);
      const std::uint32_t ticks = d + d / 2;
      std::uint32_t sounding = ticks;
      if (articulation_ == Articulation::Normal) sounding = ticks * 7 / 8;
      if (articulation_ == Articulation::Staccato) sounding = ticks * 3 / 4;

      timer.sound(frequencyHz(octave, semitone));
      timer.wait(sounding);
      if (sounding < ticks) {
        timer.speaker(false);
        timer.wait(ticks - sounding);
      }
    }
  }
}

}  // namespace screen
