/*
 * Keeps the one ErrorNumber that the DOS services share; DOS and device codes pass through their
 * tables first, while SetError stores its number untranslated.
 */
#include "dos/dos_services.h"
#include "dos/error_tables.h"

namespace dos {

void DosServices::SetDosError(std::uint16_t code) {
  ErrorNumber = TranslateFailure(code);
}

void DosServices::SetDeviceError(std::uint16_t code) {
  ErrorNumber = TranslateDeviceError(code);
}

// Reading leaves the number in place, so WhichError can still fetch it afterwards.
std::int16_t DosServices::DosError() const {
  return ErrorNumber != 0 ? -1 : 0;
}

std::int16_t DosServices::WhichError() const {
  return ErrorNumber;
}

void DosServices::SetError(std::int16_t number) {
  ErrorNumber = number;
}

}  // namespace dos
