/*
 * Edits one line of text directly in the cells of video memory. A call either draws the field
 * afresh or takes up the one left by the previous call, then handles keys until one ends the edit,
 * and finally copies the result back to the caller and restores colour and cursor shape. The state
 * kept between calls is what makes resuming possible, so a fresh start has to come first.
 */
#include "input/field_editor.h"

#include "screen/bios_requests.h"

namespace input {

namespace bios = screen::bios;

namespace {

constexpr std::uint8_t low8(std::int16_t value) {
  return static_cast<std::uint8_t>(value);
}

}  // namespace

void FieldEditor::EditField(std::string& Text, std::int16_t& LenOut, std::int16_t& ScanCode,
                            std::int16_t NumOnly, std::int16_t CapsOn, std::int16_t NormAttr,
                            std::int16_t EditAttr, std::int16_t Row, std::int16_t Col) {
  // Only the low byte counts, and it is read before Finish overwrites ScanCode with the ending
  // key.
  const std::uint8_t mode = low8(ScanCode);
  // With no field remembered there is nothing to resume: start afresh.
  if ((mode == start_mode::resume || mode == start_mode::resumeAtColumn) &&
      state_.FieldLength != 0) {
    Resume(mode, Col, EditAttr);
  } else if (!FreshStart(Text, CapsOn, EditAttr, Row, Col)) {
    return;
  }
  const std::int16_t code = RunKeys(Text, low8(NumOnly) == 1);
  Finish(Text, LenOut, ScanCode, code, NormAttr);
}

bool FieldEditor::FreshStart(const std::string& Text, std::int16_t CapsOn, std::int16_t EditAttr,
                             std::int16_t Row, std::int16_t Col) {
  pc::Machine& machine = video_.machine();
  // A segment of 0 means the display has not been detected yet; PageBase below depends on it.
  if (video_.state().VideoSegment == 0) video_.DetectDisplay();

  const bios::VideoMode video = bios::ReadVideoMode(machine);
  // Each cell takes two bytes, character and attribute, so 80 columns make 160.
  state_.RowBytes = static_cast<std::uint8_t>(2 * video.columns);
  state_.Page = video.activePage;

  state_.SavedShape = bios::ReadCursor(machine, state_.Page).shape;
  const auto startLine = static_cast<std::uint8_t>(state_.SavedShape >> 8);
  const auto endLine = static_cast<std::uint8_t>(state_.SavedShape);
  // A tall cursor on entry means the user was typing in insert mode.
  state_.InsertMode = static_cast<std::int8_t>(endLine - startLine) >= 4 ? 1 : 0;

  // Row and Col count from 1, the state from 0.
  state_.FirstCol = state_.LastCol = static_cast<std::uint8_t>(Col - 1);
  cursorRow_ = static_cast<std::uint8_t>(Row - 1);
  // Row 5, Col 10 on 80 columns gives 4 * 160 + 2 * 9 = 658.
  state_.FirstCell = static_cast<std::uint16_t>(cursorRow_ * state_.RowBytes + 2 * state_.FirstCol);
  // The shift turns bytes into 16-byte paragraphs: a page size of 4096 adds 256 to the segment for
  // each page.
  state_.PageBase = static_cast<std::uint16_t>(video_.state().VideoSegment +
                                               state_.Page * (bios::PageSize(machine) >> 4));
  state_.FieldCaps = low8(CapsOn);
  state_.FieldAttr = low8(EditAttr);

  // With no cells to edit, EditField returns at once and leaves LenOut and ScanCode as they came.
  if (Text.empty()) {
    bios::SetCursorShape(machine, state_.SavedShape);
    return false;
  }

  state_.FieldLength = static_cast<std::uint16_t>(Text.size());
  // LastCol is inclusive: a first column of 9 and 5 characters give 13.
  state_.LastCol = static_cast<std::uint8_t>(state_.FirstCol + state_.FieldLength - 1);
  std::uint16_t offset = state_.FirstCell;
  for (std::uint16_t i = 0; i < state_.FieldLength; ++i) {
    const auto character = Upper(static_cast<std::uint8_t>(Text[i]));
    // The attribute goes in the high byte and the character in the low one. The loop relies on
    // WriteCell moving offset on to the next cell.
    video_.WriteCell(statusPort(), state_.PageBase, offset,
                     static_cast<std::uint16_t>(character | state_.FieldAttr << 8));
  }
  // offset is now one cell past the field, so the last cell lies two bytes back.
  state_.LastCell = static_cast<std::uint16_t>(offset - 2);
  cursorColumn_ = state_.FirstCol;
  return true;
}

void FieldEditor::Resume(std::uint8_t mode, std::int16_t Col, std::int16_t EditAttr) {
  // Unpacks what Finish stored, row high and column low: 0x0409 is row 4, column 9.
  cursorRow_ = static_cast<std::uint8_t>(state_.CursorAt >> 8);
  cursorColumn_ = static_cast<std::uint8_t>(state_.CursorAt);
  if (mode == start_mode::resumeAtColumn) {
    cursorColumn_ = static_cast<std::uint8_t>(Col - 1);
    // Keeps the cursor inside the field: with columns 9 to 13, a Col of 20 becomes 19 and then 13.
    if (cursorColumn_ < state_.FirstCol) cursorColumn_ = state_.FirstCol;
    if (cursorColumn_ > state_.LastCol) cursorColumn_ = state_.LastCol;
  }
  Recolour(low8(EditAttr));
}

std::int16_t FieldEditor::RunKeys(const std::string& Text, bool numOnly) {
  pc::Machine& machine = video_.machine();
  // The first pass sets both shape and position before any key is read.
  Then then = Then::Shape;
  for (;;) {
    if (then == Then::Shape) {
      bios::SetCursorShape(machine, EditingShape());
      then = Then::Place;
    }
    // A shape change falls through to here, so it also places the cursor; Wait skips both steps.
    if (then == Then::Place) {
      bios::SetCursorPosition(machine, state_.Page, cursorRow_, cursorColumn_);
    }
    const Outcome outcome = Act(bios::ReadKey(machine), Text, numOnly);
    if (outcome.then == Then::End) return outcome.code;
    then = outcome.then;
  }
}

void FieldEditor::Finish(std::string& Text, std::int16_t& LenOut, std::int16_t& ScanCode,
                         std::int16_t code, std::int16_t NormAttr) {
  // Saved for a later Resume, which has no other record of where the cursor stood.
  state_.CursorAt = static_cast<std::uint16_t>(cursorRow_ << 8 | cursorColumn_);
  ScanCode = code;
  LenOut = static_cast<std::int16_t>(FindTextEnd().count);
  ReadBack(Text);
  Recolour(low8(NormAttr));
  // The cursor stays where editing stopped; only its shape goes back.
  bios::SetCursorShape(video_.machine(), state_.SavedShape);
}

// The insert shapes span at least 4 lines from start to end (0x0307: 7 - 3 = 4) and the overwrite
// shapes only 1 (0x0607), which matches the test FreshStart uses to recognise insert mode.
std::uint16_t FieldEditor::EditingShape() const {
  const std::uint16_t type = video_.state().DisplayType;
  const bool monochrome =
      type == screen::display::monochromeAdapter || type == screen::display::hercules;
  if (state_.InsertMode == 1) return monochrome ? 0x060D : 0x0307;
  return monochrome ? 0x0C0D : 0x0607;
}

}  // namespace input
