/*
 * Feeds bytes to a libvterm emulator and reads the resulting screen back. feed() updates the
 * emulator's cells, which cell() and rowText() then query. The cursor's position is asked for when
 * needed, but its visibility and shape arrive through the setTermProp callback and are kept in
 * members.
 */
#include "test_support/virtual_terminal.h"

#include "pc/cp437.h"

namespace test_support {

namespace {

// Returns -1 for the default colour, -2 for a direct RGB colour and otherwise the palette index.
// The default is tested first because libvterm flags it apart from the colour's kind.
int paletteIndex(const VTermColor& colour, bool foreground) {
  if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour)) {
    return -1;
  }
  if (!VTERM_COLOR_IS_INDEXED(&colour)) return -2;
  return colour.indexed.idx;
}

}  // namespace

VirtualTerminal::VirtualTerminal(int rows, int columns)
    : vterm_(vterm_new(rows, columns)), screen_(vterm_obtain_screen(vterm_)), columns_(columns) {
  vterm_set_utf8(vterm_, 1);
  callbacks_.settermprop = &VirtualTerminal::setTermProp;
  // libvterm keeps both pointers, so the callback table is a member and the object must stay at
  // its address; copying is deleted.
  vterm_screen_set_callbacks(screen_, &callbacks_, this);
  vterm_screen_enable_altscreen(screen_, 1);
  // libvterm needs this reset before the screen is used. It comes after the callbacks are set, so
  // the cursor properties it sets reach setTermProp.
  vterm_screen_reset(screen_, 1);
}

VirtualTerminal::~VirtualTerminal() {
  // The screen belongs to the emulator and is freed with it.
  vterm_free(vterm_);
}

int VirtualTerminal::setTermProp(VTermProp prop, VTermValue* value, void* user) {
  auto* self = static_cast<VirtualTerminal*>(user);
  if (prop == VTERM_PROP_CURSORVISIBLE) self->cursorVisible_ = value->boolean != 0;
  if (prop == VTERM_PROP_CURSORSHAPE) self->cursorShape_ = value->number;
  // A nonzero result tells libvterm that the property was accepted.
  return 1;
}

void VirtualTerminal::feed(std::string_view bytes) {
  vterm_input_write(vterm_, bytes.data(), bytes.size());
  // Answers to the program's queries are of no interest here; read, they
  // cannot fill the emulator's buffer.
  char discard[4096];
  while (vterm_output_read(vterm_, discard, sizeof discard) > 0) {
  }
}

VirtualTerminal::CellView VirtualTerminal::cell(int row, int column) const {
  VTermScreenCell raw{};
  vterm_screen_get_cell(screen_, VTermPos{row, column}, &raw);
  CellView view;
  // Only the cell's first code point is kept; combining characters after it are left out.
  view.glyph = raw.chars[0];
  view.foreground = paletteIndex(raw.fg, true);
  view.background = paletteIndex(raw.bg, false);
  view.bold = raw.attrs.bold != 0;
  view.underline = raw.attrs.underline != 0;
  view.reverse = raw.attrs.reverse != 0;
  return view;
}

std::string VirtualTerminal::rowText(int row) const {
  std::string text;
  for (int column = 0; column < columns_; ++column) {
    const char32_t glyph = cell(row, column).glyph;
    // A cell never written holds 0 and becomes a blank, which keeps later glyphs in their columns
    // and lets the trimming below remove it at the row's end.
    pc::cp437::appendUtf8(text, glyph == 0 ? U' ' : glyph);
  }
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

int VirtualTerminal::cursorRow() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &pos);
  return pos.row;
}

int VirtualTerminal::cursorColumn() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &pos);
  return pos.col;
}

}  // namespace test_support
