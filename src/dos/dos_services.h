#pragma once

#include <cstdint>
#include <string>

#include "pc/machine.h"

namespace dos {

// The program's DOS services: drives, directories, files, the error state
// that reports their failures, and the program's return code. Every service
// reports failure through ErrorNumber, which the caller reads right after
// the call with DosError or WhichError.
//
// This header is the services' face towards the installer; the call frame
// and the tables behind it live beside it in this folder.
class DosServices {
 public:
  explicit DosServices(pc::Machine& machine);
  ~DosServices();
  DosServices(const DosServices&) = delete;
  DosServices& operator=(const DosServices&) = delete;

  // Error state.
  std::int16_t DosError() const;
  std::int16_t WhichError() const;
  void SetError(std::int16_t number);
  std::string ErrorMessage(std::int16_t number);

  // Drives.
  std::int16_t CurrentDrive();
  std::int16_t DriveValid(const std::string& drive);
  void SelectDrive(const std::string& drive);
  std::int32_t DiskSize(const std::string& drive);
  std::int32_t DiskFree(const std::string& drive);

  // Directories.
  std::int16_t DirExists(const std::string& path);
  void MakeDir(const std::string& path);
  void ChangeDir(const std::string& path);
  static std::int16_t CountChars(const std::string& text, const std::string& set);

  // Files.
  std::int16_t FileExists(const std::string& name);
  void CopyFile(const std::string& source, const std::string& destination, std::string& buffer,
                std::int16_t& result);

  // The return code that DOS passes to the parent when the program ends.
  void SetExitCode(std::int16_t code);
};

}  // namespace dos
