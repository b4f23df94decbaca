/*
 * Reports and switches the current drive and measures disks in bytes. Drive selection goes through
 * direct_ after clearing the error state, and success is judged by reading the current drive back.
 * The disk figures run through gated_ inside RunGated, so a critical error ends them with 0.
 */
#include "dos/dos_requests.h"
#include "dos/dos_services.h"
#include "dos/drive_number.h"
#include "dos/error_tables.h"
#include "dos/gated_operation.h"

namespace dos {

std::int16_t DosServices::CurrentDrive() {
  SetDosError(failure::none);
  // DOS counts drives from 0, so drive 2 comes back as 67, the code of C.
  return static_cast<std::int16_t>(requests::CurrentDrive(direct_) + 65);
}

// Selecting a drive touches no disk, so an empty floppy drive is valid too.
std::int16_t DosServices::DriveValid(const std::string& drive) {
  SetDosError(failure::none);
  const std::uint8_t remembered = requests::CurrentDrive(direct_);
  // SelectNumber reads the first byte, so an empty argument must leave before it.
  if (drive.empty()) return 0;
  const std::uint8_t number = SelectNumber(drive);
  requests::SelectDrive(direct_, number);
  const bool valid = requests::CurrentDrive(direct_) == number;
  // The probe really switched drives; this undoes it whatever the outcome.
  requests::SelectDrive(direct_, remembered);
  return valid ? -1 : 0;
}

void DosServices::SelectDrive(const std::string& drive) {
  SetDosError(failure::none);
  if (drive.empty()) {
    SetDosError(failure::invalidParameter);
    return;
  }
  const std::uint8_t number = SelectNumber(drive);
  requests::SelectDrive(direct_, number);
  if (requests::CurrentDrive(direct_) != number) SetDosError(failure::invalidDrive);
}

std::int32_t DosServices::DiskSize(const std::string& drive) {
  return DiskSpace(drive, Clusters::total);
}

std::int32_t DosServices::DiskFree(const std::string& drive) {
  return DiskSpace(drive, Clusters::free);
}

std::int32_t DosServices::DiskSpace(const std::string& drive, Clusters clusters) {
  std::int32_t result = 0;
  auto criticalExit = [&] { result = 0; };
  RunGated(criticalExit, [&] {
    const std::optional<pc::DiskFigures> figures =
        requests::DiskFreeSpace(gated_, DiskNumber(drive));
    if (!figures) {
      SetDosError(failure::invalidDrive);
      return;
    }
    const std::uint32_t count =
        clusters == Clusters::total ? figures->totalClusters : figures->freeClusters;
    // For example, 2 sectors per cluster, 354 clusters and 512 bytes per sector give 362,496.
    const std::uint32_t bytes =
        std::uint32_t{figures->sectorsPerCluster} * count * figures->bytesPerSector;
    result = static_cast<std::int32_t>(bytes);
  });
  return result;
}

}  // namespace dos
