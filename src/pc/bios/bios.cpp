/*
 * Powers on the PC: the members are built in the header's order, so the speaker gets a timer
 * already constructed, and interrupts are enabled after every install.
 */
#include "pc/bios/bios.h"

#include "pc/bios_data_area.h"

namespace pc::bios {

Bios::Bios(Machine& machine, const DisplayConfig& display, KeySource& keys, SoundSink& sound)
    : machine_(machine),
      video_(machine, display),
      statusPorts_(machine, display),
      keyboard_(machine, keys),
      timer_(machine),
      speaker_(machine, timer_, sound) {
  machine_.write16(bda::kSegment, bda::kMemoryKib, 640);
  video_.install();
  statusPorts_.install();
  keyboard_.install();
  timer_.install();
  speaker_.install();
  machine_.sti();
}

}  // namespace pc::bios
