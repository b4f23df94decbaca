#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "dos/code_address.h"
#include "dos/dos_call.h"
#include "pc/dos_interface.h"
#include "pc/machine.h"
#include "pc/registers.h"
#include "pc/vector.h"

namespace dos {

class TerminateHook;

// How far a CopyFile got, as it leaves the stage in its result variable.
namespace copy_stage {
inline constexpr std::int16_t nothingOpened = 0;  // the buffer was too small
inline constexpr std::int16_t atSource = 1;       // ended at opening the source
// The source was open: a success, or an end at the destination; after a
// short write the partial destination has been deleted.
inline constexpr std::int16_t sourceOpened = 2;
// A short write, and the partial destination could not be closed and deleted.
inline constexpr std::int16_t shortWriteKept = 3;
}  // namespace copy_stage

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

 private:
  // Thrown by CallDos after a critical error; the gated operation that is
  // running catches it and continues at its CriticalExit.
  struct CriticalExitTaken {};

  struct ExtendedError {
    bool conflict = false;
    std::uint16_t code = 0;
  };

  enum class Clusters { total, free };

  // The frame of a gated operation: BeginDosCall naming criticalExit, the
  // body, and EndDosCall, with a critical error inside the body (or inside
  // the exit itself) leading to the exit. Defined in gated_operation.h.
  template <typename Exit, typename Body>
  void RunGated(Exit& criticalExit, Body&& body);
  void TakeCriticalExit();

  // Leaves the gated operation that is running when the request just made
  // met a critical error; the gated requests pass it after each one.
  struct LeaveOnCriticalError {
    DosServices& services;
    void operator()() const;
  };

  void BeginDosCall(CodeAddress exit);
  void EndDosCall();
  void CriticalErrorHandler(pc::Registers& registers);
  ExtendedError ReadExtendedError();
  std::uint16_t RefineAccessDenied(std::uint16_t code, std::span<std::uint8_t> name);
  std::uint16_t ToAsciiz(const std::string& text);
  // Puts `path` into PathBuffer as an ASCIIZ string. A path that cannot be
  // one becomes the error to report instead, and the answer is false.
  bool PlacePath(const std::string& path);
  void SetDosError(std::uint16_t code);
  void SetDeviceError(std::uint16_t code);

  // Starts a search for `path` among the entries of these attributes, into
  // SearchRecord; true when one was found. A failure other than finding
  // nothing becomes the error to report.
  bool FindFirstEntry(const std::string& path, std::uint16_t attributes);
  std::int32_t DiskSpace(const std::string& drive, Clusters clusters);
  void CopyCleanUp(std::span<std::uint8_t> buffer, const std::string& destination,
                   std::int16_t& stage, std::uint16_t& sourceHandle,
                   std::uint16_t& destinationHandle, std::int16_t& result);

  pc::Machine& machine_;
  LeaveOnCriticalError leaveOnCriticalError_{*this};
  // The requests of a gated operation, and those made outside one.
  DosCall gated_;
  DosCall direct_;
  pc::Vector criticalHandler_;

  std::int16_t ErrorNumber = 0;
  CodeAddress CriticalExit;
  pc::Vector SavedCriticalVector;
  std::uint8_t CriticalErrorSeen = 0;
  std::uint8_t DosMajorVersion = 0;
  std::array<std::uint8_t, 65> PathBuffer{};
  std::array<std::uint8_t, pc::search_record::kBytes> SearchRecord{};

  // Shared with the INT 21h vector, which keeps it alive for the rest of the
  // run once the hook is in place.
  std::shared_ptr<TerminateHook> terminateHook_;
};

}  // namespace dos
