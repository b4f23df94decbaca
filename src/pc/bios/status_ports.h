#pragma once

#include <cstdint>

#include "pc/bios/display_config.h"
#include "pc/machine.h"

namespace pc::bios {

// How often a status port was read, and how often with interrupts off.
struct StatusReads {
  std::uint64_t total = 0;
  std::uint64_t withInterruptsOff = 0;
};

// The display status ports 3BAh (monochrome) and 3DAh (colour). Their timing
// bits change at every read instead of with a beam, so a program that waits
// for a retrace gets it after a read or two and nothing spins on the host.
class StatusPorts {
 public:
  StatusPorts(Machine& machine, const DisplayConfig& config);
  StatusPorts(const StatusPorts&) = delete;
  StatusPorts& operator=(const StatusPorts&) = delete;

  void install();

  const StatusReads& mono() const { return mono_; }
  const StatusReads& colour() const { return colour_; }
  void resetCounts() { mono_ = colour_ = {}; }

 private:
  std::uint8_t readMono();
  std::uint8_t readColour();
  void count(StatusReads& reads) const;

  Machine& machine_;
  DisplayConfig config_;
  bool monoPhase_ = false;
  bool colourPhase_ = false;
  StatusReads mono_;
  StatusReads colour_;
};

}  // namespace pc::bios
