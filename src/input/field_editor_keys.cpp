/*
 * Decides what one keystroke does to the field being edited. Act looks at the character first and
 * at the scan code only when there is none, and answers with where the key loop goes next and, for
 * a key that ends the edit, the code to report. Typed characters go straight into video memory
 * cells, while the cursor column stays between FirstCol and LastCol.
 */
#include <string_view>

#include "input/field_editor.h"
#include "pc/scan_codes.h"

namespace input {

namespace {

constexpr std::uint8_t kBackspace = 8;
// Alt with a letter reports the letter key's scan code: C and R.
constexpr std::uint8_t kAltC = 0x2E;
constexpr std::uint8_t kAltR = 0x13;

// Checks single characters, not the form of a number: "1-2e" passes.
bool isNumberCharacter(std::uint8_t character) {
  constexpr std::string_view kSigns = "-+.Ee";
  return (character >= '0' && character <= '9') || kSigns.find(character) != kSigns.npos;
}

}  // namespace

FieldEditor::Outcome FieldEditor::Act(const pc::KeyStroke& key, const std::string& Text,
                                      bool numOnly) {
  // Comes before the range test below, which includes 8 and would end the edit on every backspace.
  if (key.character == kBackspace) {
    if (cursorColumn_ == state_.FirstCol) return {Then::End, kBackspace};
    --cursorColumn_;
    DeleteAtCursor();
    return {Then::Place};
  }
  if (key.character >= 1 && key.character <= 31) return {Then::End, key.character};
  if (key.character >= 32) return TypeCharacter(key.character, numOnly);

  namespace scan = pc::scan_code;
  // Keys that end the edit from here report their scan code negated, so scan code 59 gives -59 and
  // cannot be taken for character 59.
  switch (key.scan) {
    case scan::left:
      if (cursorColumn_ == state_.FirstCol) return {Then::End, -scan::left};
      --cursorColumn_;
      return {Then::Place};
    case scan::right:
      if (cursorColumn_ == state_.LastCol) return {Then::End, -scan::right};
      ++cursorColumn_;
      return {Then::Place};
    case scan::del:
      DeleteAtCursor();
      return {Then::Place};
    case scan::home:
      cursorColumn_ = state_.FirstCol;
      return {Then::Place};
    case scan::end:
      cursorColumn_ = FindTextEnd().column;
      return {Then::Place};
    case kAltC:
      ClearField();
      cursorColumn_ = state_.FirstCol;
      return {Then::Place};
    case kAltR:
      RedrawField(Text);
      return {Then::Wait};
    case scan::ins:
      state_.InsertMode ^= 1;
      return {Then::Shape};
    default:
      return {Then::End, static_cast<std::int16_t>(-key.scan)};
  }
}

FieldEditor::Outcome FieldEditor::TypeCharacter(std::uint8_t character, bool numOnly) {
  // A refused character is dropped before any cell is touched.
  if (numOnly && !isNumberCharacter(character)) return {Then::Wait};

  const std::uint16_t cursorCell = CellAt(cursorColumn_);
  if (state_.InsertMode == 1) {
    // Make room at the cursor; whatever stood in the last cell falls off.
    std::uint16_t destination = CellAt(state_.LastCol);
    // A cell is two bytes, so the source is the cell to the left. The copy runs backward because
    // the ranges overlap and a forward one would overwrite cells not yet moved.
    std::uint16_t source = static_cast<std::uint16_t>(destination - 2);
    // With the cursor at column 17 and LastCol 20, three cells move: 17 to 19 go to 18 to 20.
    const auto count = static_cast<std::uint8_t>(state_.LastCol - cursorColumn_);
    video_.MoveCells(statusPort(), state_.PageBase, source, destination, count,
                     screen::MoveDirection::Backward);
  }
  // The converted character is both stored and, in the last cell, reported as the ending code.
  const std::uint8_t written = Upper(character);
  std::uint16_t offset = cursorCell;
  video_.WriteCellByte(statusPort(), state_.PageBase, offset, written);

  // Typing into the last cell hands control back, so the caller can move on
  // to the next field; the cursor stays on that cell.
  if (cursorColumn_ == state_.LastCol) return {Then::End, written};
  ++cursorColumn_;
  return {Then::Place};
}

}  // namespace input
