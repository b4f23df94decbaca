/*
 * Derives timer counts and interrupts from the clock instead of stepping a counter. Port writes
 * pass through command() and write() to load(), which records a divisor and the moment it took
 * effect; read() and halt() work out everything else from those two values. halt() waits for
 * channel 0's next multiple of the divisor and raises the timer interrupt, whose default handler
 * keeps the BIOS tick count. install() must run before the ports or the halt handler respond.
 */
#include "pc/bios/timer.h"

#include <algorithm>
#include <stdexcept>

#include "pc/bios_data_area.h"
#include "pc/hardware.h"
#include "pc/requests.h"

namespace pc::bios {
namespace {

constexpr std::uint64_t kNanosPerSecond = 1'000'000'000;
// The count runs from 0 to 1573039; the tick that would make it 1573040 stores 0 and sets the
// midnight byte.
constexpr std::uint32_t kTicksPerDay = 0x1800B0;

}  // namespace

// Split so that neither product overflows, for any run shorter than centuries.
Clock::Duration Timer::cyclesToTime(std::uint64_t cycles) {
  const std::uint64_t whole = cycles / kTimerHz;
  const std::uint64_t rest = cycles % kTimerHz;
  // Rounding up matters because timeToCycles() rounds down: a time cut short would convert back to
  // one cycle fewer.
  return Clock::Duration(whole * kNanosPerSecond +
                         (rest * kNanosPerSecond + kTimerHz - 1) / kTimerHz);
}

std::uint64_t Timer::timeToCycles(Clock::Duration time) {
  // A negative time counts as 0, since the unsigned cast would turn it into a huge one.
  const auto nanos = static_cast<std::uint64_t>(std::max<Clock::Duration::rep>(time.count(), 0));
  return nanos / kNanosPerSecond * kTimerHz + nanos % kNanosPerSecond * kTimerHz / kNanosPerSecond;
}

Timer::Timer(Machine& machine) : machine_(machine) {}

void Timer::install() {
  // The port handlers and the halt handler hold this object's address, so it must outlive their
  // use by the machine.
  for (int channel : {0, 2}) {
    machine_.mapPort(
        static_cast<std::uint16_t>(port::timerChannel0 + channel),
        [this, channel] { return read(channel); },
        [this, channel](std::uint8_t value) { write(channel, value); });
  }
  machine_.mapPort(port::timerMode, nullptr, [this](std::uint8_t value) { command(value); });
  machine_.setHaltHandler([this] { halt(); });
  machine_.write16(bda::kSegment, bda::kTimerTicks, 0);
  machine_.write16(bda::kSegment, bda::kTimerTicks + 2, 0);
  machine_.setVector(interrupt::timerTick,
                     makeVector([&machine = machine_](Registers&) { countBiosTick(machine); }));
}

void Timer::countBiosTick(Machine& machine) {
  std::uint32_t ticks =
      static_cast<std::uint32_t>(machine.read16(bda::kSegment, bda::kTimerTicks)) |
      static_cast<std::uint32_t>(machine.read16(bda::kSegment, bda::kTimerTicks + 2)) << 16;
  if (++ticks >= kTicksPerDay) {
    ticks = 0;
    machine.write8(bda::kSegment, bda::kMidnight, 1);
  }
  machine.write16(bda::kSegment, bda::kTimerTicks, static_cast<std::uint16_t>(ticks));
  machine.write16(bda::kSegment, bda::kTimerTicks + 2, static_cast<std::uint16_t>(ticks >> 16));
  // The user's timer hook, empty unless a program has set it.
  Registers hook;
  // Raised after the new count is stored, so a hook that reads the ticks sees this one included.
  machine.interrupt(interrupt::userTimerTick, hook);
}

void Timer::command(std::uint8_t value) {
  const int channel = value >> 6;
  if (channel == 1 || channel == 3) return;  // refresh timer; read-back
  // A command byte of 36h selects channel 0, access 3 and mode 3. The old divisor and its starting
  // time stay in force until load() replaces them.
  Channel& c = channels_[channel];
  const std::uint8_t access = (value >> 4) & 3;
  if (access == 0) {
    // A second latch command before the first value is read out changes nothing, so both bytes
    // come from one moment.
    if (!c.latched) {
      c.latch = currentCount(c);
      c.latched = true;
      c.readHighNext = false;
    }
    return;
  }
  c.access = access;
  c.mode = (value >> 1) & 7;
  c.highNext = access == 2;
  c.readHighNext = access == 2;
  c.latched = false;
}

void Timer::write(int channel, std::uint8_t value) {
  Channel& c = channels_[channel];
  switch (c.access) {
    case 1:
      load(channel, value);
      return;
    case 2:
      load(channel, static_cast<std::uint32_t>(value) << 8);
      return;
    default:
      // In low-then-high access the first byte is only held back: A9h then 04h loads 04A9h, or
      // 1193, on the second write.
      if (!c.highNext) {
        c.lowWritten = value;
        c.highNext = true;
      } else {
        c.highNext = false;
        load(channel, c.lowWritten | (static_cast<std::uint32_t>(value) << 8));
      }
  }
}

void Timer::load(int channel, std::uint32_t count) {
  Channel& c = channels_[channel];
  c.reload = count == 0 ? 65536 : count;
  c.loadedAt = machine_.clock().now();
  if (channel == 0) ticksSinceLoad_ = 0;
  // The listener runs last, so divisor(2) already gives the new value.
  if (channel == 2 && channel2Loaded_) channel2Loaded_();
}

std::uint16_t Timer::currentCount(const Channel& c) const {
  const std::uint64_t elapsed = timeToCycles(machine_.clock().now() - c.loadedAt);
  // The result runs from the divisor down to 1: with divisor 1000 and 2300 cycles elapsed it is
  // 700. A full 65536 becomes 0 in 16 bits.
  return static_cast<std::uint16_t>(c.reload - elapsed % c.reload);
}

std::uint8_t Timer::read(int channel) {
  Channel& c = channels_[channel];
  const std::uint16_t count = c.latched ? c.latch : currentCount(c);
  bool high = c.access == 2;
  if (c.access == 3) {
    high = c.readHighNext;
    c.readHighNext = !c.readHighNext;
    // The latch is held until its high byte has been read; single-byte access releases it at once.
    if (high) c.latched = false;
  } else {
    c.latched = false;
  }
  return static_cast<std::uint8_t>(high ? count >> 8 : count);
}

// HLT: sleep until channel 0's next interrupt, then serve it. With interrupts
// off a real PC would never wake, so that is the caller's fault.
void Timer::halt() {
  if (!machine_.interruptsEnabled()) {
    throw std::logic_error("HLT with interrupts disabled would never wake");
  }
  const Channel& c = channels_[0];
  const std::uint64_t elapsed = timeToCycles(machine_.clock().now() - c.loadedAt);
  // Multiples that passed between halts are skipped, not made up: with divisor 1000, 5300 cycles
  // elapsed and multiple 2 served last, the next is 6. The first term keeps the same multiple from
  // being served twice.
  const std::uint64_t next = std::max(ticksSinceLoad_ + 1, elapsed / c.reload + 1);
  machine_.clock().waitUntil(c.loadedAt + cyclesToTime(next * c.reload));
  // Stored before the interrupt runs, because a handler may load a new divisor, and load() then
  // resets this to 0.
  ticksSinceLoad_ = next;
  ++raised_;
  Registers r;
  machine_.interrupt(interrupt::timerTick, r);
}

}  // namespace pc::bios
