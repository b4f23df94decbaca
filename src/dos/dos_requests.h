#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "dos/dos_call.h"
#include "pc/dos_interface.h"
#include "pc/vector.h"

namespace dos {

// The DOS requests the program makes, each one INT 21h with its registers
// loaded as a real-mode caller would load them and nothing else, so a trace
// shows the same registers whichever routine asked. A name is a span of the
// caller's that holds it zero-terminated; the span is what DS:DX covers.
namespace requests {

// What a request that can fail left: carry, with the error code in AX, or
// the request's result.
struct Answer {
  bool failed = false;
  std::uint16_t code = 0;   // after a failure
  std::uint16_t value = 0;  // otherwise: a handle, a count, the attributes
};

pc::Vector GetVector(const DosCall& dos, std::uint8_t number);
void SetVector(const DosCall& dos, std::uint8_t number, pc::Vector handler);
// The major version of the DOS that answers.
std::uint8_t MajorVersion(const DosCall& dos);
// The code of the extended error that the last failure left.
std::uint16_t ExtendedErrorCode(const DosCall& dos);
// Ends the program with this return code; DOS does not come back.
void Terminate(const DosCall& dos, std::uint8_t code);

// Drives are numbered from 0 for A here; DiskFreeSpace takes 0 for the
// current drive and 1 for A. Nothing for a drive that does not exist.
std::uint8_t CurrentDrive(const DosCall& dos);
void SelectDrive(const DosCall& dos, std::uint8_t drive);
std::optional<pc::DiskFigures> DiskFreeSpace(const DosCall& dos, std::uint8_t drive);

// Where find first and find next put the entries they find.
void SetTransferArea(const DosCall& dos, std::span<std::uint8_t> area);
Answer FindFirst(const DosCall& dos, std::span<std::uint8_t> name, std::uint16_t attributes);
Answer FindNext(const DosCall& dos);
Answer MakeDirectory(const DosCall& dos, std::span<std::uint8_t> name);
Answer ChangeDirectory(const DosCall& dos, std::span<std::uint8_t> name);
// The entry's attribute bits, as the value.
Answer GetAttributes(const DosCall& dos, std::span<std::uint8_t> name);

// The handle, as the value.
Answer OpenFile(const DosCall& dos, std::span<std::uint8_t> name, std::uint8_t mode);
Answer CreateFile(const DosCall& dos, std::span<std::uint8_t> name, std::uint16_t attributes);
// The count moved, as the value; 0 at the end of the file, and short on a
// full disk.
Answer ReadFile(const DosCall& dos, std::uint16_t handle, std::span<std::uint8_t> buffer);
Answer WriteFile(const DosCall& dos, std::uint16_t handle, std::span<std::uint8_t> data);
void CloseFile(const DosCall& dos, std::uint16_t handle);
void DeleteFile(const DosCall& dos, std::span<std::uint8_t> name);
pc::Stamp GetFileTime(const DosCall& dos, std::uint16_t handle);
void SetFileTime(const DosCall& dos, std::uint16_t handle, pc::Stamp stamp);

}  // namespace requests
}  // namespace dos
