#include "pc/bios/status_ports.h"

#include "pc/hardware.h"

namespace pc::bios {

StatusPorts::StatusPorts(Machine& machine, const DisplayConfig& config)
    : machine_(machine), config_(config) {}

void StatusPorts::install() {
  machine_.mapPort(
      port::monoStatus, [this] { return readMono(); }, nullptr);
  if (config_.colourRetraceToggles) {
    machine_.mapPort(
        port::colourStatus, [this] { return readColour(); }, nullptr);
  }
}

void StatusPorts::count(StatusReads& reads) const {
  ++reads.total;
  if (!machine_.interruptsEnabled()) ++reads.withInterruptsOff;
}

// Bit 0 is the horizontal retrace; bit 7, on a Hercules card, vertical sync.
std::uint8_t StatusPorts::readMono() {
  count(mono_);
  monoPhase_ = !monoPhase_;
  std::uint8_t value = monoPhase_ ? display_status::retrace : 0x00;
  if (config_.monoSyncToggles && monoPhase_) value |= display_status::herculesSync;
  return value;
}

// Bit 0: display disabled (any retrace); bit 3: vertical retrace. The first
// read finds a retrace in progress, so a wait sees both of its edges.
std::uint8_t StatusPorts::readColour() {
  count(colour_);
  colourPhase_ = !colourPhase_;
  return colourPhase_ ? display_status::retrace | display_status::verticalRetrace : 0x00;
}

}  // namespace pc::bios
