#pragma once

#include <cstdint>
#include <string>

#include "pc/key_source.h"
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

// What a caller hands EditField in ScanCode to say how the edit starts.
namespace start_mode {
inline constexpr std::int16_t fresh = 0;  // any value but the two below
// The field of the last call, as it was left, with the cursor where it was.
inline constexpr std::int16_t resume = 1;
// The same field, with the cursor at Col.
inline constexpr std::int16_t resumeAtColumn = 2;
}  // namespace start_mode

// The arguments of EditField that only go in, named, for callers that
// write them once: EditField(text, length, key, EditStart{.CapsOn = 1, ...}).
struct EditStart {
  std::int16_t NumOnly = 0;
  std::int16_t CapsOn = 0;
  std::int16_t NormAttr = 0;
  std::int16_t EditAttr = 0;
  std::int16_t Row = 0;
  std::int16_t Col = 0;
};

// The single-line field editor that works in video memory.
class FieldEditor {
 public:
  explicit FieldEditor(screen::Video& video) : video_(video) {}

  const EditorState& state() const { return state_; }

  // Text, LenOut and ScanCode are the caller's variables: ScanCode carries
  // the start mode in (1 resume, 2 resume at Col, else fresh) and the key
  // that ended the edit out.
  //
  // A caller that breaks the field's limits gets no check, but no harm
  // either: cell offsets wrap within the page's 64 KiB, Text is never read or
  // written past its end (Alt+R draws blanks for the bytes a short Text
  // lacks) and its length never changes.
  void EditField(std::string& Text, std::int16_t& LenOut, std::int16_t& ScanCode,
                 std::int16_t NumOnly, std::int16_t CapsOn, std::int16_t NormAttr,
                 std::int16_t EditAttr, std::int16_t Row, std::int16_t Col);
  void EditField(std::string& Text, std::int16_t& LenOut, std::int16_t& ScanCode,
                 const EditStart& start) {
    EditField(Text, LenOut, ScanCode, start.NumOnly, start.CapsOn, start.NormAttr, start.EditAttr,
              start.Row, start.Col);
  }

 private:
  // Where the key loop goes after a key: set the shape and place the cursor,
  // only place it, straight back to the keyboard, or out of the call.
  enum class Then { Shape, Place, Wait, End };
  struct Outcome {
    Then then = Then::Place;
    std::int16_t code = 0;
  };
  struct TextEnd {
    std::uint16_t count = 0;
    std::uint8_t column = 0;
  };

  bool FreshStart(const std::string& Text, std::int16_t CapsOn, std::int16_t EditAttr,
                  std::int16_t Row, std::int16_t Col);
  void Resume(std::uint8_t mode, std::int16_t Col, std::int16_t EditAttr);
  std::int16_t RunKeys(const std::string& Text, bool numOnly);
  void Finish(std::string& Text, std::int16_t& LenOut, std::int16_t& ScanCode, std::int16_t code,
              std::int16_t NormAttr);

  Outcome Act(const pc::KeyStroke& key, const std::string& Text, bool numOnly);
  Outcome TypeCharacter(std::uint8_t character, bool numOnly);
  void DeleteAtCursor();
  void ClearField();
  void RedrawField(const std::string& Text);
  void Recolour(std::uint8_t attribute);
  void ReadBack(std::string& Text);
  TextEnd FindTextEnd();

  std::uint16_t CellAt(std::uint8_t column) const;
  std::uint8_t Upper(std::uint8_t character) const;
  std::uint16_t EditingShape() const;
  std::uint16_t statusPort() const { return video_.state().StatusPort; }

  screen::Video& video_;
  EditorState state_;
  // The cursor of the call in progress, 0-based.
  std::uint8_t cursorRow_ = 0;
  std::uint8_t cursorColumn_ = 0;
};

}  // namespace input
