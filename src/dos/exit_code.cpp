#include "dos/dos_requests.h"
#include "dos/dos_services.h"
#include "dos/terminate_hook.h"

namespace dos {

void TerminateHook::operator()(pc::Registers& registers) const {
  if (registers.ah() != pc::dos_fn::terminate) {
    if (SavedDosVector) (*SavedDosVector)(registers);
    return;
  }
  machine_.sti();
  // Hand INT 21h back to DOS first, so the terminate request below reaches
  // it rather than coming round to the hook again. The vector is written
  // directly: DOS behind an empty vector could not do it for us.
  machine_.setVector(pc::interrupt::dos, SavedDosVector);
  requests::Terminate(DosCall(machine_), ExitCode);
}

void DosServices::SetExitCode(std::int16_t code) {
  TerminateHook& hook = *terminateHook_;
  hook.ExitCode = static_cast<std::uint8_t>(code & 0xFF);
  if (hook.installed != 0) return;
  hook.installed = 1;

  hook.SavedDosVector = requests::GetVector(direct_, pc::interrupt::dos);
  requests::SetVector(
      direct_, pc::interrupt::dos,
      pc::makeVector([state = terminateHook_](pc::Registers& registers) { (*state)(registers); }));
}

}  // namespace dos
