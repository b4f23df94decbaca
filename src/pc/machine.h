#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "pc/clock.h"
#include "pc/memory.h"
#include "pc/registers.h"
#include "pc/vector.h"

namespace pc {

// Sees every software-interrupt request made through Machine::interrupt, with
// the registers before and after. The trace of the command line is one.
class InterruptObserver {
 public:
  virtual ~InterruptObserver() = default;
  virtual void requested(std::uint8_t number, const Registers& in) = 0;
  // Not called when the handler leaves by an exception (a program exit).
  virtual void answered(std::uint8_t number, const Registers& in, const Registers& out) = 0;
  // An observer that only looks before a request (a gate) says so, and the
  // Machine then keeps no copy of the registers for it: the copy loop makes
  // a request per 4 KiB. A gate may throw from requested() to end the
  // request; the observers that watch answers are told of each request
  // before any gate, whatever the order they were added in.
  virtual bool watchesAnswers() const { return true; }
};

// The emulated PC: memory, I/O ports, the interrupt vector table, the
// interrupt flag and a clock. Devices (BIOS, DOS, timer, speaker) attach
// themselves by mapping ports and setting vectors; the Machine knows none of
// them. Nothing runs asynchronously: a device acts when it is called.
class Machine {
 public:
  using PortRead = std::function<std::uint8_t()>;
  using PortWrite = std::function<void(std::uint8_t)>;

  explicit Machine(Clock& clock) : clock_(clock) {}
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  Clock& clock() { return clock_; }
  Memory& memory() { return memory_; }
  const Memory& memory() const { return memory_; }

  std::uint8_t read8(std::uint16_t segment, std::uint16_t offset) const {
    return memory_.read8(segment, offset);
  }
  void write8(std::uint16_t segment, std::uint16_t offset, std::uint8_t value) {
    memory_.write8(segment, offset, value);
  }
  std::uint16_t read16(std::uint16_t segment, std::uint16_t offset) const {
    return memory_.read16(segment, offset);
  }
  void write16(std::uint16_t segment, std::uint16_t offset, std::uint16_t value) {
    memory_.write16(segment, offset, value);
  }

  // I/O ports. An unmapped port reads FFh and ignores writes.
  void mapPort(std::uint16_t port, PortRead read, PortWrite write);
  std::uint8_t in8(std::uint16_t port);
  void out8(std::uint16_t port, std::uint8_t value);
  // How many times the ports have been read or written, mapped or not. The
  // program looks at the hardware between two requests only through ports
  // (the timer's count is its one clock there), so this tells a loop that
  // does nothing but poll the keyboard from one that works between polls.
  std::uint64_t portAccesses() const { return portAccesses_; }

  // The vector table. INT n calls the handler in vector n; an empty vector
  // returns at once, like an IRET.
  Vector vector(std::uint8_t number) const { return vectors_[number]; }
  void setVector(std::uint8_t number, Vector handler);
  void interrupt(std::uint8_t number, Registers& registers);

  void addObserver(InterruptObserver& observer);
  void removeObserver(InterruptObserver& observer);

  // The interrupt flag (CLI/STI). Only the program's own timing loops use it.
  void cli() { interruptsEnabled_ = false; }
  void sti() { interruptsEnabled_ = true; }
  bool interruptsEnabled() const { return interruptsEnabled_; }

  // HLT: wait for the next hardware interrupt and serve it. The timer
  // attaches itself here; without it, halting is a bug of the caller.
  void setHaltHandler(std::function<void()> handler) { haltHandler_ = std::move(handler); }
  void halt();

 private:
  struct Port {
    PortRead read;
    PortWrite write;
  };

  Clock& clock_;
  Memory memory_;
  std::unordered_map<std::uint16_t, Port> ports_;
  std::uint64_t portAccesses_ = 0;
  std::array<Vector, 256> vectors_{};
  std::vector<InterruptObserver*> observers_;
  bool answersWatched_ = false;
  // Handlers replaced while some interrupt is being served stay alive here
  // until the outermost one returns: the one running may be among them.
  int serving_ = 0;
  std::vector<Vector> retired_;
  bool interruptsEnabled_ = true;
  std::function<void()> haltHandler_;
};

}  // namespace pc
