#include <cstdint>

#include "pc/hardware.h"
#include "pc/requests.h"
#include "pc/timer_rate.h"
#include "screen/console.h"
#include "screen/tune_notation.h"

namespace screen {
namespace {

// The BIOS's own tick comes every 65536 cycles: every 32nd of ours.
constexpr std::uint32_t kTicksPerBiosTick = 65536 / kTuneTickDivisor;

// The timer and speaker, set up for one tune and given back as they were
// when it ends, however it ends: channel 0 runs at the tick rate and a hook
// on INT 08h counts its interrupts while the tune waits in HLT.
class TuneTimer {
 public:
  explicit TuneTimer(pc::Machine& machine)
      : machine_(machine), saved_(machine.vector(pc::interrupt::timerTick)) {
    machine_.setVector(pc::interrupt::timerTick,
                       pc::makeVector([this](pc::Registers& r) { tick(r); }));
    programChannel0(kTuneTickDivisor);
  }
  ~TuneTimer() {
    speaker(false);
    programChannel0(0);  // 65536, the BIOS's rate
    machine_.setVector(pc::interrupt::timerTick, saved_);
  }
  TuneTimer(const TuneTimer&) = delete;
  TuneTimer& operator=(const TuneTimer&) = delete;

  void sound(std::uint32_t hz) {
    const auto divisor = static_cast<std::uint16_t>(pc::kTimerHz / hz);
    machine_.out8(pc::port::timerMode, pc::timer_command::channel2SquareWave);
    machine_.out8(pc::port::timerChannel2, static_cast<std::uint8_t>(divisor));
    machine_.out8(pc::port::timerChannel2, static_cast<std::uint8_t>(divisor >> 8));
    speaker(true);
  }
  void speaker(bool on) {
    constexpr std::uint8_t kOn = pc::system_control::speakerOn;
    const std::uint8_t port = machine_.in8(pc::port::systemControl);
    machine_.out8(pc::port::systemControl,
                  static_cast<std::uint8_t>(on ? port | kOn : port & ~kOn));
  }
  void wait(std::uint32_t ticks) {
    const std::uint64_t until = ticks_ + ticks;
    while (ticks_ < until) machine_.halt();
  }

 private:
  void programChannel0(std::uint16_t divisor) {
    machine_.cli();
    machine_.out8(pc::port::timerMode, pc::timer_command::channel0SquareWave);
    machine_.out8(pc::port::timerChannel0, static_cast<std::uint8_t>(divisor));
    machine_.out8(pc::port::timerChannel0, static_cast<std::uint8_t>(divisor >> 8));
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

}  // namespace

void Console::PlayTune(const std::string& tune) {
  TuneTimer timer(machine_);
  for (const TuneNote& note : ParseTune(tune, tuneSettings_)) {
    timer.sound(note.hz);
    timer.wait(note.soundingTicks);
    if (note.soundingTicks < note.totalTicks) {
      timer.speaker(false);
      timer.wait(note.totalTicks - note.soundingTicks);
    }
  }
}

}  // namespace screen
