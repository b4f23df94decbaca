/*
 * Turns each screen or keyboard request into one BIOS interrupt. A function loads a register set
 * through pc::Request, adds its parameters and hands it to callVideo or callKeyboard, which return
 * the registers the interrupt left. Readers pick their fields out of that result, and the other
 * functions drop it. PageSize alone raises no interrupt and reads memory instead.
 */
#include "screen/bios_requests.h"

#include "pc/bios_data_area.h"
#include "pc/requests.h"

namespace screen::bios {

namespace {

namespace video = pc::video_fn;
namespace keyboard = pc::keyboard_fn;

pc::Registers callVideo(pc::Machine& machine, const pc::Registers& in) {
  return pc::Interrupt(machine, pc::interrupt::video, in);
}

pc::Registers callKeyboard(pc::Machine& machine, const pc::Registers& in) {
  return pc::Interrupt(machine, pc::interrupt::keyboard, in);
}

}  // namespace

VideoMode ReadVideoMode(pc::Machine& machine) {
  const pc::Registers out = callVideo(machine, pc::Request(video::getMode));
  return VideoMode{out.al(), out.ah(), out.bh()};
}

CursorReading ReadCursor(pc::Machine& machine, std::uint8_t page) {
  pc::Registers in = pc::Request(video::readCursor);
  in.setBh(page);
  const pc::Registers out = callVideo(machine, in);
  // CX holds the shape and DX the position: DX = 050Ah is row 5, column 10.
  return CursorReading{out.cx, out.dx};
}

void SetCursorShape(pc::Machine& machine, std::uint16_t shape) {
  pc::Registers in = pc::Request(video::setCursorShape);
  in.cx = shape;
  callVideo(machine, in);
}

void SetCursorPosition(pc::Machine& machine, std::uint8_t page, std::uint8_t row,
                       std::uint8_t column) {
  pc::Registers in = pc::Request(video::setCursorPosition);
  in.setBh(page);
  // Both count from 0, so the console's row 25, column 80 arrives here as 24 and 79.
  in.setDh(row);
  in.setDl(column);
  callVideo(machine, in);
}

void WriteCharAtCursor(pc::Machine& machine, std::uint8_t page, std::uint8_t character,
                       std::uint8_t attribute) {
  pc::Registers in = pc::Request(video::writeCharacterAndAttribute, character);
  in.setBh(page);
  in.setBl(attribute);
  // CX is the repeat count; a larger one would also overwrite the cells that follow.
  in.cx = 1;
  callVideo(machine, in);
}

void ScrollUp(pc::Machine& machine, std::uint8_t lines, std::uint8_t attribute,
              const Window& window) {
  pc::Registers in = pc::Request(video::scrollUp, lines);
  // BH carries the fill attribute here, not a page: this request takes no page and scrolls the
  // active one.
  in.setBh(attribute);
  in.setCh(window.top);
  in.setCl(window.left);
  in.setDh(window.bottom);
  in.setDl(window.right);
  callVideo(machine, in);
}

DisplayCombination ReadDisplayCombination(pc::Machine& machine) {
  const pc::Registers out = callVideo(machine, pc::Request(video::displayCombination));
  return DisplayCombination{out.al(), out.bl()};
}

EgaInformation ReadEgaInformation(pc::Machine& machine) {
  pc::Registers in = pc::Request(video::alternateSelect);
  // BL selects the function within 12h, so it must be loaded before the call.
  in.setBl(video::egaInformation);
  const pc::Registers out = callVideo(machine, in);
  return EgaInformation{out.bh(), out.bl(), out.cl()};
}

pc::KeyStroke ReadKey(pc::Machine& machine) {
  const pc::Registers out = callKeyboard(machine, pc::Request(keyboard::readKey));
  // A key without a character is told by its scan code: Home gives 0 and 47h.
  return pc::KeyStroke{out.al(), out.ah()};
}

bool KeyWaiting(pc::Machine& machine) {
  // The BIOS clears the zero flag when a key is waiting.
  return !callKeyboard(machine, pc::Request(keyboard::keyWaiting)).zero;
}

std::uint16_t PageSize(const pc::Machine& machine) {
  return machine.read16(pc::bda::kSegment, pc::bda::kPageSize);
}

}  // namespace screen::bios
