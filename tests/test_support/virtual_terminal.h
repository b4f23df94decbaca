#pragma once

#include <vterm.h>

#include <string>
#include <string_view>

namespace test_support {

// A terminal emulator (libvterm) to feed a program's bytes into and read the
// resulting screen back from, so that what a terminal shows is judged on its
// cells rather than on guesses about escape sequences. Rows and columns count
// from 0, as the terminal's own do.
class VirtualTerminal {
 public:
  struct CellView {
    char32_t glyph = 0;   // 0 for a cell never written
    int foreground = -1;  // palette index, -1 for the default colour
    int background = -1;
    bool bold = false;
    bool underline = false;
    bool reverse = false;
  };

  VirtualTerminal(int rows, int columns);
  VirtualTerminal(const VirtualTerminal&) = delete;
  VirtualTerminal& operator=(const VirtualTerminal&) = delete;
  ~VirtualTerminal();

  void feed(std::string_view bytes);

  CellView cell(int row, int column) const;
  // The text of a row, trailing blanks removed.
  std::string rowText(int row) const;
  int cursorRow() const;
  int cursorColumn() const;
  bool cursorVisible() const { return cursorVisible_; }
  int cursorShape() const { return cursorShape_; }  // VTERM_PROP_CURSORSHAPE_*

 private:
  static int setTermProp(VTermProp prop, VTermValue* value, void* user);

  VTerm* vterm_;
  VTermScreen* screen_;
  VTermScreenCallbacks callbacks_{};
  int columns_;
  bool cursorVisible_ = true;
  int cursorShape_ = VTERM_PROP_CURSORSHAPE_BLOCK;
};

}  // namespace test_support
