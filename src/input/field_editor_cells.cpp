/*
 * Edits the field directly in video memory, where a cell is a character byte followed by an
 * attribute byte, so offsets step by 2 from state_.FirstCell. RedrawField copies a string into the
 * cells, the editing methods change them in place, and ReadBack copies them out again.
 */
#include "input/field_editor.h"

namespace input {

namespace {

constexpr std::uint8_t kSpace = 32;

}  // namespace

// Takes a screen column, which must not lie left of FirstCol. With FirstCol 10 and FirstCell 180,
// column 13 is 3 cells in and gives 186.
std::uint16_t FieldEditor::CellAt(std::uint8_t column) const {
  const auto fromFirst = static_cast<std::uint8_t>(column - state_.FirstCol);
  return static_cast<std::uint16_t>(state_.FirstCell + 2 * fromFirst);
}

std::uint8_t FieldEditor::Upper(std::uint8_t character) const {
  if (state_.FieldCaps == 1 && character >= 'a' && character <= 'z') {
    return static_cast<std::uint8_t>(character - 32);
  }
  return character;
}

void FieldEditor::DeleteAtCursor() {
  std::uint16_t destination = CellAt(cursorColumn_);
  std::uint16_t source = static_cast<std::uint16_t>(destination + 2);
  // With LastCol 19 and the cursor on 15, cells 16 to 19 move to 15 to 18. On the last column the
  // count is 0.
  const auto count = static_cast<std::uint8_t>(state_.LastCol - cursorColumn_);
  video_.MoveCells(statusPort(), state_.PageBase, source, destination, count,
                   screen::MoveDirection::Forward);
  // The move leaves the destination on the last cell, which takes a blank.
  video_.WriteCellByte(statusPort(), state_.PageBase, destination, kSpace);
}

void FieldEditor::ClearField() {
  std::uint16_t offset = state_.FirstCell;
  video_.FillCells(statusPort(), state_.PageBase, offset,
                   static_cast<std::uint16_t>(kSpace | state_.FieldAttr << 8), state_.FieldLength);
}

void FieldEditor::RedrawField(const std::string& Text) {
  std::uint16_t offset = state_.FirstCell;
  for (std::uint16_t i = 0; i < state_.FieldLength; ++i) {
    // A Text shorter than the field leaves blanks rather than whatever lies
    // beyond it.
    const auto byte = i < Text.size() ? static_cast<std::uint8_t>(Text[i]) : kSpace;
    video_.WriteCell(statusPort(), state_.PageBase, offset,
                     static_cast<std::uint16_t>(Upper(byte) | state_.FieldAttr << 8));
  }
}

void FieldEditor::Recolour(std::uint8_t attribute) {
  std::uint16_t offset = static_cast<std::uint16_t>(state_.FirstCell + 1);
  for (std::uint16_t i = 0; i < state_.FieldLength; ++i) {
    video_.WriteCellByte(statusPort(), state_.PageBase, offset, attribute);
    ++offset;  // past the next character byte to the next attribute
  }
}

// Text keeps its length: characters beyond the field stay as they were.
void FieldEditor::ReadBack(std::string& Text) {
  std::uint16_t offset = state_.FirstCell;
  for (std::uint16_t i = 0; i < state_.FieldLength && i < Text.size(); ++i) {
    Text[i] = static_cast<char>(video_.ReadCell(statusPort(), state_.PageBase, offset) & 0xFF);
  }
}

FieldEditor::TextEnd FieldEditor::FindTextEnd() {
  // Scanning from the end keeps blanks inside the text. With FirstCol 10 and LastCol 19, a last
  // character at index 4 gives length 5 and column 15; at index 9 the column stays on 19.
  for (std::uint16_t i = state_.FieldLength; i-- > 0;) {
    std::uint16_t offset = static_cast<std::uint16_t>(state_.FirstCell + 2 * i);
    if (video_.ReadCellByte(statusPort(), state_.PageBase, offset) == kSpace) continue;
    const auto column = static_cast<std::uint8_t>(state_.FirstCol + i);
    const auto after = column == state_.LastCol ? column : static_cast<std::uint8_t>(column + 1);
    return {static_cast<std::uint16_t>(i + 1), after};
  }
  return {0, state_.FirstCol};
}

}  // namespace input
