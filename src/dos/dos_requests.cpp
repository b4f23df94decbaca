/*
 * Turns each typed request into a set of registers, passes it to the DosCall it is given and
 * unpacks the registers that come back. The helpers load the registers that several requests
 * share, and answerOf reads the carry convention for those that can fail. No state is kept here,
 * but DOS keeps some between calls: the transfer area and the search under way in it. With a gated
 * DosCall the check after the interrupt may throw, and then no result reaches the caller.
 */
#include "dos/dos_requests.h"

namespace dos::requests {

namespace {

namespace fn = pc::dos_fn;

constexpr std::uint8_t kGetTime = 0;
constexpr std::uint8_t kSetTime = 1;
constexpr std::uint8_t kGetAttributes = 0;
// AX of function 36h for a drive that does not exist.
constexpr std::uint16_t kInvalidDrive = 0xFFFF;

// AX has two meanings, and carry picks one: carry with AX 5 gives {true, 5, 0}, while AX 5 without
// carry gives {false, 0, 5}, such as handle 5.
Answer answerOf(const pc::Registers& out) {
  return out.carry ? Answer{true, out.ax, 0} : Answer{false, 0, out.ax};
}

pc::Registers named(std::uint8_t function, std::span<std::uint8_t> name) {
  pc::Registers request = pc::Request(function);
  request.dsDx = name;
  return request;
}

pc::Registers onHandle(std::uint8_t function, std::uint16_t handle, std::uint8_t subfunction = 0) {
  pc::Registers request = pc::Request(function, subfunction);
  request.bx = handle;
  return request;
}

}  // namespace

pc::Vector GetVector(const DosCall& dos, std::uint8_t number) {
  return dos(pc::Request(fn::getVector, number)).vector;
}

void SetVector(const DosCall& dos, std::uint8_t number, pc::Vector handler) {
  pc::Registers request = pc::Request(fn::setVector, number);
  request.vector = std::move(handler);
  dos(request);
}

std::uint8_t MajorVersion(const DosCall& dos) {
  return dos(pc::Request(fn::version)).al();
}

// DOS has this function only from version 3, so the caller checks MajorVersion first.
std::uint16_t ExtendedErrorCode(const DosCall& dos) {
  pc::Registers request = pc::Request(fn::extendedError);
  request.bx = 0;  // the version of the request's form
  return dos(request).ax;
}

void Terminate(const DosCall& dos, std::uint8_t code) {
  dos(pc::Request(fn::terminate, code));
}

std::uint8_t CurrentDrive(const DosCall& dos) {
  return dos(pc::Request(fn::currentDrive)).al();
}

// DOS reports no error for a drive it cannot select; only asking CurrentDrive afterwards shows
// whether the change took.
void SelectDrive(const DosCall& dos, std::uint8_t drive) {
  pc::Registers request = pc::Request(fn::selectDrive);
  request.setDl(drive);
  dos(request);
}

std::optional<pc::DiskFigures> DiskFreeSpace(const DosCall& dos, std::uint8_t drive) {
  pc::Registers request = pc::Request(fn::diskFreeSpace);
  request.setDl(drive);
  const pc::Registers out = dos(request);
  if (out.ax == kInvalidDrive) return std::nullopt;
  // Sectors per cluster, free clusters, bytes per sector and clusters in all: 2, 100 and 512 in
  // the first three mean 102,400 bytes free.
  return pc::DiskFigures{out.ax, out.bx, out.cx, out.dx};
}

void SetTransferArea(const DosCall& dos, std::span<std::uint8_t> area) {
  dos(named(fn::setTransferArea, area));
}

Answer FindFirst(const DosCall& dos, std::span<std::uint8_t> name, std::uint16_t attributes) {
  pc::Registers request = named(fn::findFirst, name);
  request.cx = attributes;
  return answerOf(dos(request));
}

// Takes no name because DOS continues from the record FindFirst left in the transfer area, which
// must stay in place and unaltered between the calls.
Answer FindNext(const DosCall& dos) {
  return answerOf(dos(pc::Request(fn::findNext)));
}

Answer MakeDirectory(const DosCall& dos, std::span<std::uint8_t> name) {
  return answerOf(dos(named(fn::makeDirectory, name)));
}

Answer ChangeDirectory(const DosCall& dos, std::span<std::uint8_t> name) {
  return answerOf(dos(named(fn::changeDirectory, name)));
}

Answer GetAttributes(const DosCall& dos, std::span<std::uint8_t> name) {
  pc::Registers request = pc::Request(fn::attributes, kGetAttributes);
  request.dsDx = name;
  const pc::Registers out = dos(request);
  // The attributes come back in CX, not AX, so answerOf would give the wrong value here.
  return out.carry ? Answer{true, out.ax, 0} : Answer{false, 0, out.cx};
}

Answer OpenFile(const DosCall& dos, std::span<std::uint8_t> name, std::uint8_t mode) {
  pc::Registers request = pc::Request(fn::open, mode);
  request.dsDx = name;
  return answerOf(dos(request));
}

Answer CreateFile(const DosCall& dos, std::span<std::uint8_t> name, std::uint16_t attributes) {
  pc::Registers request = named(fn::create, name);
  request.cx = attributes;
  return answerOf(dos(request));
}

Answer ReadFile(const DosCall& dos, std::uint16_t handle, std::span<std::uint8_t> buffer) {
  pc::Registers request = onHandle(fn::read, handle);
  // CX holds 16 bits, so a buffer may be at most 65,535 bytes; 65,536 would ask for 0 and look
  // like the end of the file.
  request.cx = static_cast<std::uint16_t>(buffer.size());
  request.dsDx = buffer;
  return answerOf(dos(request));
}

Answer WriteFile(const DosCall& dos, std::uint16_t handle, std::span<std::uint8_t> data) {
  pc::Registers request = onHandle(fn::write, handle);
  // A count of 0 is not a null operation: DOS then sets the file's length to the current position.
  request.cx = static_cast<std::uint16_t>(data.size());
  request.dsDx = data;
  return answerOf(dos(request));
}

void CloseFile(const DosCall& dos, std::uint16_t handle) {
  dos(onHandle(fn::close, handle));
}

void DeleteFile(const DosCall& dos, std::span<std::uint8_t> name) {
  dos(named(fn::remove, name));
}

pc::Stamp GetFileTime(const DosCall& dos, std::uint16_t handle) {
  const pc::Registers out = dos(onHandle(fn::fileTimes, handle, kGetTime));
  return pc::Stamp{out.cx, out.dx};
}

void SetFileTime(const DosCall& dos, std::uint16_t handle, pc::Stamp stamp) {
  pc::Registers request = onHandle(fn::fileTimes, handle, kSetTime);
  request.cx = stamp.time;
  request.dx = stamp.date;
  dos(request);
}

}  // namespace dos::requests
