/*
 * Answers questions about drives by asking DOS: which one is current, whether a letter can be
 * selected, and how many bytes a disk holds or has free. Selection requests go straight to DOS,
 * while the space figures touch the disk and therefore run inside RunGated. The two kinds of
 * request number drives differently, from 0 and from 1 for A, so their number helpers are not
 * interchangeable.
 */
#include "dos/dos_services.h"
#include "dos/drive_number.h"
#include "dos/error_tables.h"
#include "dos/gated_operation.h"
#include "pc/requests.h"

namespace dos {

namespace {

constexpr std::uint16_t kInvalidDrive = 0xFFFF;

std::uint8_t ReadCurrentDrive(pc::Machine& machine) {
  return pc::Interrupt(machine, pc::interrupt::dos, pc::Request(pc::dos_fn::currentDrive)).al();
}

void Select(pc::Machine& machine, std::uint8_t number) {
  pc::Registers request = pc::Request(pc::dos_fn::selectDrive);
  request.setDl(number);
  pc::Interrupt(machine, pc::interrupt::dos, request);
}

}  // namespace

std::int16_t DosServices::CurrentDrive() {
  SetDosError(failure::none);
  return static_cast<std::int16_t>(ReadCurrentDrive(machine_) + 65);
}

// Selecting a drive touches no disk, so an empty floppy drive is valid too.
std::int16_t DosServices::DriveValid(const std::string& drive) {
  SetDosError(failure::none);
  const std::uint8_t remembered = ReadCurrentDrive(machine_);
  if (drive.empty()) return 0;
  const std::uint8_t number = SelectNumber(drive);
  // DOS gives no direct verdict here, so the test is to select the drive and read the current one
  // back. For "c" the number is 99 - 32 - 65 = 2. The remembered drive is selected again whatever
  // the outcome.
  Select(machine_, number);
  const bool valid = ReadCurrentDrive(machine_) == number;
  Select(machine_, remembered);
  return valid ? -1 : 0;
}

void DosServices::SelectDrive(const std::string& drive) {
  SetDosError(failure::none);
  if (drive.empty()) {
    SetDosError(failure::invalidParameter);
    return;
  }
  const std::uint8_t number = SelectNumber(drive);
  Select(machine_, number);
  if (ReadCurrentDrive(machine_) != number) SetDosError(failure::invalidDrive);
}

std::int32_t DosServices::DiskSize(const std::string& drive) {
  return DiskSpace(drive, Clusters::total);
}

std::int32_t DosServices::DiskFree(const std::string& drive) {
  return DiskSpace(drive, Clusters::free);
}

// Both failure paths give 0: the critical exit resets result, and an unknown drive leaves it at
// its initial value. A full disk also has 0 bytes free, so 0 alone does not prove a failure.
std::int32_t DosServices::DiskSpace(const std::string& drive, Clusters clusters) {
  std::int32_t result = 0;
  auto criticalExit = [&] { result = 0; };
  RunGated(criticalExit, [&] {
    pc::Registers request = pc::Request(pc::dos_fn::diskFreeSpace);
    request.setDl(DiskNumber(drive));
    const pc::Registers figures = CallDos(request);
    if (figures.ax == kInvalidDrive) {
      SetDosError(failure::invalidDrive);
      return;
    }
    const std::uint32_t count = clusters == Clusters::total ? figures.dx : figures.bx;
    // Sectors per cluster times clusters times bytes per sector: 2 * 354 * 512 gives 362,496
    // bytes.
    const std::uint32_t bytes = std::uint32_t{figures.ax} * count * figures.cx;
    result = static_cast<std::int32_t>(bytes);
  });
  return result;
}

}  // namespace dos
