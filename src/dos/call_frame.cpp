#include <algorithm>

#include "dos/dos_requests.h"
#include "dos/dos_services.h"
#include "dos/error_tables.h"
#include "dos/terminate_hook.h"
#include "pc/dos_interface.h"

namespace dos {

DosServices::DosServices(pc::Machine& machine)
    : machine_(machine),
      gated_(machine, CodeAddress(leaveOnCriticalError_)),
      direct_(machine),
      criticalHandler_(pc::makeVector([this](pc::Registers& r) { CriticalErrorHandler(r); })),
      terminateHook_(std::make_shared<TerminateHook>(machine)) {}

// Only an exception other than the frame's own (a program exit, say) leaves
// a gated operation without EndDosCall; the vector must not outlive the
// handler it names.
DosServices::~DosServices() {
  if (machine_.vector(pc::interrupt::criticalError) == criticalHandler_) {
    machine_.setVector(pc::interrupt::criticalError, SavedCriticalVector);
  }
}

void DosServices::BeginDosCall(CodeAddress exit) {
  CriticalExit = exit;
  SavedCriticalVector = requests::GetVector(direct_, pc::interrupt::criticalError);
  requests::SetVector(direct_, pc::interrupt::criticalError, criticalHandler_);
  DosMajorVersion = requests::MajorVersion(direct_);
  ErrorNumber = 0;
  CriticalErrorSeen = 0;
}

void DosServices::EndDosCall() {
  requests::SetVector(direct_, pc::interrupt::criticalError, SavedCriticalVector);
}

void DosServices::LeaveOnCriticalError::operator()() const {
  if ((services.CriticalErrorSeen & 1) == 0) return;
  services.CriticalErrorSeen = 0;
  throw CriticalExitTaken{};
}

// A critical error while the exit itself makes its requests (closing a
// file) takes the exit once more; the exit is written so that it skips what
// it has already done, so this ends.
void DosServices::TakeCriticalExit() {
  for (;;) {
    try {
      CriticalExit();
      return;
    } catch (const CriticalExitTaken&) {
    }
  }
}

// Runs inside a DOS request, on DOS's behalf: it only records the failure
// and tells DOS to carry on, so the request comes back to the operation.
void DosServices::CriticalErrorHandler(pc::Registers& registers) {
  machine_.sti();
  bool recorded = false;
  if (DosMajorVersion >= 3) {
    const ExtendedError extended = ReadExtendedError();
    if (extended.conflict) {
      SetDosError(extended.code);
      recorded = true;
    }
  }
  if (!recorded) SetDeviceError(registers.di & 0xFF);
  CriticalErrorSeen = 1;
  registers.setAl(pc::critical_answer::ignore);
}

DosServices::ExtendedError DosServices::ReadExtendedError() {
  const std::uint16_t code = requests::ExtendedErrorCode(direct_);
  // Extended codes that name a conflict rather than a device.
  if (code == pc::error::sharingViolation) return {true, failure::sharingViolation};
  if (code == pc::error::lockViolation) return {true, failure::lockViolation};
  return {false, code};
}

// Made outside the gated path: a device failure here must not abandon the
// operation before it has reported the refusal it is refining.
std::uint16_t DosServices::RefineAccessDenied(std::uint16_t code, std::span<std::uint8_t> name) {
  if (code != failure::accessDenied) return code;
  const requests::Answer entry = requests::GetAttributes(direct_, name);
  if (entry.failed) return failure::noSuchEntry;
  if ((entry.value & pc::attr::readOnly) != 0) return failure::readOnlyEntry;
  return failure::accessDenied;
}

std::uint16_t DosServices::ToAsciiz(const std::string& text) {
  if (text.empty() || text.size() > PathBuffer.size() - 1) return failure::badName;
  std::copy(text.begin(), text.end(), PathBuffer.begin());
  PathBuffer[text.size()] = 0;
  return failure::none;
}

bool DosServices::PlacePath(const std::string& path) {
  if (const std::uint16_t code = ToAsciiz(path)) {
    SetDosError(code);
    return false;
  }
  return true;
}

}  // namespace dos
