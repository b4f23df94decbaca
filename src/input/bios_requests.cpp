/*
 * Wraps video and keyboard interrupts in typed functions. Each loads a fresh register set, with
 * the function number in AH, raises the interrupt and picks its result out of the registers that
 * come back. The page size is the exception: it is read straight from memory.
 */
#include "input/bios_requests.h"

#include "pc/registers.h"

namespace input::bios {

namespace {

constexpr std::uint8_t kVideo = 0x10;
constexpr std::uint8_t kKeyboard = 0x16;
// Segment 0x40 with offset 0x4C is linear address 0x400 + 0x4C = 0x44C.
constexpr std::uint16_t kBiosDataSegment = 0x40;
constexpr std::uint16_t kPageSizeOffset = 0x4C;

// Takes the registers by value: the interrupt works on this copy, which is returned as the answer,
// and the caller's set stays as it was loaded.
pc::Registers call(pc::Machine& machine, std::uint8_t number, pc::Registers registers) {
  machine.interrupt(number, registers);
  return registers;
}

pc::Registers withAh(std::uint8_t function) {
  pc::Registers registers;
  registers.setAh(function);
  return registers;
}

}  // namespace

VideoMode ReadVideoMode(pc::Machine& machine) {
  const pc::Registers out = call(machine, kVideo, withAh(0x0F));
  // The answer has the mode in AL, the columns in AH and the active page in BH.
  return VideoMode{out.al(), out.ah(), out.bh()};
}

CursorReading ReadCursor(pc::Machine& machine, std::uint8_t page) {
  pc::Registers in = withAh(0x03);
  in.setBh(page);
  const pc::Registers out = call(machine, kVideo, in);
  return CursorReading{out.cx, out.dx};
}

void SetCursorShape(pc::Machine& machine, std::uint16_t shape) {
  pc::Registers in = withAh(0x01);
  in.cx = shape;
  call(machine, kVideo, in);
}

void SetCursorPosition(pc::Machine& machine, std::uint8_t page, std::uint8_t row,
                       std::uint8_t column) {
  pc::Registers in = withAh(0x02);
  in.setBh(page);
  in.setDh(row);
  in.setDl(column);
  call(machine, kVideo, in);
}

void WriteCharAtCursor(pc::Machine& machine, std::uint8_t page, std::uint8_t character,
                       std::uint8_t attribute) {
  pc::Registers in = withAh(0x09);
  in.setAl(character);
  in.setBh(page);
  in.setBl(attribute);
  // CX is a repeat count, so 1 writes a single cell.
  in.cx = 1;
  call(machine, kVideo, in);
}

pc::KeyStroke ReadKey(pc::Machine& machine) {
  const pc::Registers out = call(machine, kKeyboard, withAh(0x00));
  // AL holds the character and AH the scan code.
  return pc::KeyStroke{out.al(), out.ah()};
}

bool KeyWaiting(pc::Machine& machine) {
  // The BIOS clears the zero flag when a key is waiting.
  return !call(machine, kKeyboard, withAh(0x01)).zero;
}

std::uint16_t PageSize(const pc::Machine& machine) {
  return machine.read16(kBiosDataSegment, kPageSizeOffset);
}

}  // namespace input::bios
