#pragma once

#include <cstdint>
#include <string>

#include "screen/video.h"

namespace input {

// What the editor remembers between calls, for the whole run.
struct EditorState {
  std::uint8_t FieldAttr = 0;
  std::uint8_t FieldCaps = 0;
  std::uint8_t FirstCol = 0;
  std::uint8_t LastCol = 0;
  std::uint8_t InsertMode = 0;
  std::uint16_t FirstCell = 0;
  std::uint16_t LastCell = 0;
  std::uint16_t FieldLength = 0;
  std::uint8_t RowBytes = 0;
  std::uint8_t Page = 0;
  std::uint16_t PageBase = 0;
  std::uint16_t CursorAt = 0;
  std::uint16_t SavedShape = 0;
};

// The single-line field editor that works in video memory.
class FieldEditor {
 public:
  explicit FieldEditor(screen::Video& video) : video_(video) {}

  const EditorState& state() const { return state_; }

  // Text, LenOut and ScanCode are the caller's variables: ScanCode carries
  // the start mode in (1 resume, 2 resume at Col, else fresh) and the key
  // that ended the edit out.
  void EditField(std::string& Text, std::int16_t& LenOut, std::int16_t& ScanCode,
                 std::int16_t NumOnly, std::int16_t CapsOn, std::int16_t NormAttr,
                 std::int16_t EditAttr, std::int16_t Row, std::int16_t Col);

 private:
  screen::Video& video_;
  EditorState state_;
};

}  // namespace input
