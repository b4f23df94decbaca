/*
 * Answers INT 10h requests by changing the data area and video memory, so programs that read those
 * directly see the same state. install() sets the power-on mode and then points the vector at
 * serve(), which dispatches on AH and returns results in the caller's registers. Scrolling and
 * character output take the geometry from layout() and the position from the stored cursor words;
 * teletype() reuses scroll() when it runs off the last row. Unknown functions leave registers and
 * memory as they were.
 */
#include "pc/bios/video_bios.h"

#include <algorithm>

#include "pc/hardware.h"
#include "pc/requests.h"

namespace pc::bios {

VideoBios::VideoBios(Machine& machine, const DisplayConfig& config)
    : machine_(machine), config_(config) {}

void VideoBios::install() {
  // Both possible ports share the high byte 03h, so the configuration supplies just the low one.
  machine_.write16(bda::kSegment, bda::kCrtcPort,
                   static_cast<std::uint16_t>((port::monoCrtc & 0xFF00) | config_.controllerByte));
  setMode(config_.mode);
  // The handler keeps a pointer to this object, which must therefore live as long as the vector
  // can be called.
  machine_.setVector(interrupt::video, makeVector([this](Registers& r) { serve(r); }));
}

void VideoBios::setMode(std::uint8_t mode) {
  // Any mode other than monochrome text ends up as colour text, whatever number was asked for.
  const bool mono = mode == video_mode::monochromeText;
  machine_.write8(bda::kSegment, bda::kVideoMode,
                  mono ? video_mode::monochromeText : video_mode::colourText);
  machine_.write16(bda::kSegment, bda::kColumns, 80);
  machine_.write16(bda::kSegment, bda::kPageSize, 4096);  // 4000 bytes rounded up
  machine_.write16(bda::kSegment, bda::kPageStart, 0);
  machine_.write8(bda::kSegment, bda::kActivePage, 0);
  machine_.write8(bda::kSegment, bda::kRowsMinusOne, 24);
  for (int page = 0; page < kPages; ++page) {
    machine_.write16(bda::kSegment, static_cast<std::uint16_t>(bda::kCursorPositions + 2 * page),
                     0);
  }
  machine_.write16(bda::kSegment, bda::kCursorShape, mono ? kMonoShape : kColourShape);
  // Bits 4-5 of the equipment word: 11 for 80x25 monochrome, 10 for colour.
  const std::uint16_t equipment = machine_.read16(bda::kSegment, bda::kEquipment);
  // Clearing both bits first lets an earlier 11 become 10 and leaves the other equipment flags
  // alone.
  machine_.write16(bda::kSegment, bda::kEquipment,
                   static_cast<std::uint16_t>((equipment & ~0x30) | (mono ? 0x30 : 0x20)));

  // Every page blank: spaces in light grey on black.
  const TextLayout text = layout();
  // The length is in words, one per cell, hence half the page size in bytes: 2048 for a page of
  // 4096. The fill also covers the spare bytes behind the 4000 visible ones.
  machine_.memory().fill16(text.segment, 0, static_cast<std::uint32_t>(kPages * text.pageSize / 2),
                           0x0720);
}

std::uint8_t VideoBios::activePage() const {
  return machine_.read8(bda::kSegment, bda::kActivePage);
}

// Returns the row in the high byte and the column in the low byte, both from 0: 1805h is row 24,
// column 5.
std::uint16_t VideoBios::cursor(int page) const {
  return machine_.read16(bda::kSegment,
                         static_cast<std::uint16_t>(bda::kCursorPositions + 2 * page));
}

void VideoBios::serve(Registers& r) {
  namespace fn = video_fn;
  switch (r.ah()) {
    case fn::setCursorShape:
      machine_.write16(bda::kSegment, bda::kCursorShape, r.cx);
      return;
    case fn::setCursorPosition:
      // DX is stored unchecked. A position such as 1900h, one row below the screen, is kept, and
      // TextScreen reports that cursor as not visible.
      machine_.write16(bda::kSegment,
                       static_cast<std::uint16_t>(bda::kCursorPositions + 2 * (r.bh() & 7)), r.dx);
      return;
    case fn::readCursor:
      r.dx = cursor(r.bh() & 7);
      r.cx = machine_.read16(bda::kSegment, bda::kCursorShape);
      return;
    case fn::selectPage:
      // A page number out of range is ignored. For a valid one the page start must change together
      // with the page number: page 2 of 4096 bytes starts at 8192.
      if (r.al() < kPages) {
        machine_.write8(bda::kSegment, bda::kActivePage, r.al());
        machine_.write16(bda::kSegment, bda::kPageStart,
                         static_cast<std::uint16_t>(r.al() * layout().pageSize));
      }
      return;
    case fn::scrollUp:
    case fn::scrollDown:
      scroll(r, r.ah() == fn::scrollUp ? Scroll::up : Scroll::down);
      return;
    case fn::readCharacter: {
      const int page = r.bh() & 7;
      const TextLayout text = layout();
      const std::uint16_t at = cursor(page);
      // A cell's word has the character in its low byte and the attribute in its high byte, which
      // puts them in AL and AH.
      r.ax = machine_.read16(text.segment, text.offset(page, at >> 8, at & 0xFF));
      return;
    }
    case fn::writeCharacterAndAttribute:
    case fn::writeCharacter:
      writeCells(
          r, r.ah() == fn::writeCharacterAndAttribute ? Cells::withAttribute : Cells::character);
      return;
    case fn::teletype:
      teletype(r);
      return;
    case fn::getMode:
      r.setAl(machine_.read8(bda::kSegment, bda::kVideoMode));
      r.setAh(static_cast<std::uint8_t>(machine_.read16(bda::kSegment, bda::kColumns)));
      r.setBh(activePage());
      return;
    case fn::alternateSelect:
      // Without this information the registers come back unchanged, which is how a program can
      // tell that the adapter lacks the function. BL is both the selector tested here and a
      // result, so it is overwritten only afterwards.
      if (r.bl() == fn::egaInformation && config_.egaInformation) {
        const EgaInformation& ega = *config_.egaInformation;
        r.setBh(ega.modeFlag);
        r.setBl(ega.memory);
        r.setCh(ega.features);
        r.setCl(ega.switches);
      }
      return;
    case fn::displayCombination:
      if (r.al() == 0x00 && config_.combination) {
        // AL = 1Ah tells the caller that the function is supported; otherwise AL keeps the 0 it
        // came with.
        r.setAl(0x1A);
        r.setBl(config_.combination->active);
        r.setBh(config_.combination->alternate);
      }
      return;
    default:
      return;
  }
}

void VideoBios::blankRow(const TextLayout& text, int page, int row, int left, int right,
                         std::uint8_t attribute) {
  // Both ends are included, here and in copyRow(), so left equal to right still handles one
  // column.
  for (int column = left; column <= right; ++column) {
    machine_.write16(text.segment, text.offset(page, row, column),
                     static_cast<std::uint16_t>(0x20 | (attribute << 8)));
  }
}

void VideoBios::copyRow(const TextLayout& text, int page, int from, int to, int left, int right) {
  for (int column = left; column <= right; ++column) {
    machine_.write16(text.segment, text.offset(page, to, column),
                     machine_.read16(text.segment, text.offset(page, from, column)));
  }
}

// Functions 06h and 07h: AL lines (0 blanks the window), BH the blanks'
// attribute, CH/CL the upper-left and DH/DL the lower-right corner, on the
// active page. A window reaching past the screen is cut at its edge.
void VideoBios::scroll(const Registers& r, Scroll direction) {
  const TextLayout text = layout();
  const int top = r.ch();
  const int left = r.cl();
  const int bottom = std::min<int>(r.dh(), text.rows - 1);
  const int right = std::min<int>(r.dl(), text.columns - 1);
  // Only the lower-right corner is clipped above, so a window that starts beyond the screen, or
  // has its corners swapped, is dropped here.
  if (top > bottom || left > right) return;
  const int page = activePage();
  const int height = bottom - top + 1;
  // From here on lines is between 1 and height. When it equals height, the copy loops below do not
  // run and the whole window is blanked.
  const int lines = (r.al() == 0 || r.al() >= height) ? height : r.al();
  if (direction == Scroll::up) {
    // Copies from the top down, so each row is read before it is overwritten. For rows 0 to 24 and
    // one line, rows 1-24 move to 0-23 and row 24 is blanked.
    for (int row = top; row + lines <= bottom; ++row)
      copyRow(text, page, row + lines, row, left, right);
    for (int row = bottom - lines + 1; row <= bottom; ++row)
      blankRow(text, page, row, left, right, r.bh());
  } else {
    // The order is reversed for the same reason. Moving rows 5-10 down by 2 copies 8 to 10 first
    // and 5 to 7 last, then blanks 5 and 6.
    for (int row = bottom; row - lines >= top; --row)
      copyRow(text, page, row - lines, row, left, right);
    for (int row = top; row < top + lines; ++row) blankRow(text, page, row, left, right, r.bh());
  }
}

// Functions 09h and 0Ah: CX copies of AL from the page's cursor on, which
// stays where it is. The run stops at the end of the page rather than spill
// into the next one.
void VideoBios::writeCells(const Registers& r, Cells cells) {
  const TextLayout text = layout();
  const int page = r.bh() & 7;
  const std::uint16_t at = cursor(page);
  const int first = (at >> 8) * text.columns + (at & 0xFF);
  // From row 24, column 70, a count of 20 gives cells 1990 up to 2000, so 10 are written. A count
  // of 0, or a cursor below the last row, writes nothing.
  const int last = std::min(first + r.cx, text.rows * text.columns);
  for (int cell = first; cell < last; ++cell) {
    // The cell number is passed as a column of row 0, which relies on offsets running on evenly
    // from one row into the next.
    const std::uint16_t offset = text.offset(page, 0, cell);
    machine_.write8(text.segment, offset, r.al());
    if (cells == Cells::withAttribute)
      machine_.write8(text.segment, static_cast<std::uint16_t>(offset + 1), r.bl());
  }
}

// Function 0Eh: writes AL at the active page's cursor and moves it on, with
// bell, backspace, line feed and carriage return as controls. A line feed on
// the last row scrolls the whole screen in the attribute under the cursor.
void VideoBios::teletype(const Registers& r) {
  const TextLayout text = layout();
  const int page = activePage();
  const std::uint16_t at = cursor(page);
  int row = at >> 8;
  int column = at & 0xFF;
  bool lineFeed = false;
  switch (r.al()) {
    case 0x07:
      break;
    case 0x08:
      // Moves the cursor without erasing, and stops at the left edge instead of going back to the
      // row above.
      if (column > 0) --column;
      break;
    case 0x0A:
      lineFeed = true;
      break;
    case 0x0D:
      column = 0;
      break;
    default:
      // Writes the character byte alone, so the cell keeps its attribute.
      machine_.write8(text.segment, text.offset(page, row, column), r.al());
      // The wrap happens as soon as the last column is filled, not when the next character
      // arrives, so a character in the bottom-right corner scrolls the screen at once.
      if (++column >= text.columns) {
        column = 0;
        lineFeed = true;
      }
  }
  // The row advances only when lineFeed is set, as the && skips the increment otherwise.
  if (lineFeed && ++row >= text.rows) {
    row = text.rows - 1;
    Registers up = Request(video_fn::scrollUp, 1);
    // Read before scrolling, at the position already moved: after a wrap this is column 0 of the
    // last row, not the cell just written.
    up.setBh(machine_.read8(text.segment,
                            static_cast<std::uint16_t>(text.offset(page, row, column) + 1)));
    // On an 80x25 screen this is 184Fh: row 24, column 79.
    up.dx = static_cast<std::uint16_t>(((text.rows - 1) << 8) | (text.columns - 1));
    scroll(up, Scroll::up);
  }
  // Stored once for all cases, after any scroll, with the row already pulled back onto the screen.
  machine_.write16(bda::kSegment, static_cast<std::uint16_t>(bda::kCursorPositions + 2 * page),
                   static_cast<std::uint16_t>((row << 8) | column));
}

}  // namespace pc::bios
