#include <algorithm>

#include "dos/dos_services.h"
#include "dos/error_tables.h"
#include "dos/terminate_hook.h"
#include "pc/dos_interface.h"
#include "pc/requests.h"

namespace dos {

DosServices::DosServices(pc::Machine& machine)
    : machine_(machine),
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

  pc::Registers get =
      pc::Interrupt(machine_, pc::interrupt::dos,
                    pc::Request(pc::dos_fn::getVector, pc::interrupt::criticalError));
  SavedCriticalVector = get.vector;

  pc::Registers set = pc::Request(pc::dos_fn::setVector, pc::interrupt::criticalError);
  set.vector = criticalHandler_;
  pc::Interrupt(machine_, pc::interrupt::dos, set);

  DosMajorVersion =
      pc::Interrupt(machine_, pc::interrupt::dos, pc::Request(pc::dos_fn::version)).al();

  ErrorNumber = 0;
  CriticalErrorSeen = 0;
}

void DosServices::EndDosCall() {
  pc::Registers set = pc::Request(pc::dos_fn::setVector, pc::interrupt::criticalError);
  set.vector = SavedCriticalVector;
  pc::Interrupt(machine_, pc::interrupt::dos, set);
}

pc::Registers DosServices::CallDos(pc::Registers request) {
  machine_.interrupt(pc::interrupt::dos, request);
  if ((CriticalErrorSeen & 1) == 0) return request;
  CriticalErrorSeen = 0;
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
// and tells DOS to carry on, so the request comes back to CallDos.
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
  pc::Registers request = pc::Request(pc::dos_fn::extendedError);
  request.bx = 0;
  const std::uint16_t code = pc::Interrupt(machine_, pc::interrupt::dos, request).ax;
  // Extended codes that name a conflict rather than a device.
  if (code == pc::error::sharingViolation) return {true, failure::sharingViolation};
  if (code == pc::error::lockViolation) return {true, failure::lockViolation};
  return {false, code};
}

// Made directly rather than through CallDos: a device failure here must not
// abandon the operation before it has reported the refusal it is refining.
std::uint16_t DosServices::RefineAccessDenied(std::uint16_t code, std::span<std::uint8_t> name) {
  if (code != failure::accessDenied) return code;
  pc::Registers query = pc::Request(pc::dos_fn::attributes, 0);
  query.dsDx = name;
  const pc::Registers answer = pc::Interrupt(machine_, pc::interrupt::dos, query);
  if (answer.carry) return failure::noSuchEntry;
  if ((answer.cx & pc::attr::readOnly) != 0) return failure::readOnlyEntry;
  return failure::accessDenied;
}

std::uint16_t DosServices::ToAsciiz(const std::string& text) {
  if (text.empty() || text.size() > PathBuffer.size() - 1) return failure::badName;
  std::copy(text.begin(), text.end(), PathBuffer.begin());
  PathBuffer[text.size()] = 0;
  return failure::none;
}

std::optional<pc::Registers> DosServices::PathRequest(std::uint8_t function,
                                                      const std::string& path) {
  if (const std::uint16_t code = ToAsciiz(path)) {
    SetDosError(code);
    return std::nullopt;
  }
  pc::Registers request = pc::Request(function);
  request.dsDx = PathBuffer;
  return request;
}

}  // namespace dos
