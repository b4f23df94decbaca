/*
 * Runs terminal output through libvterm and reads the resulting screen back as text. feed()
 * advances the emulated screen, and row() rebuilds a line from its cells, so it reflects
 * everything fed up to that call.
 */
#include "support/vterm_screen.h"

#include <vterm.h>

namespace bench {

namespace {

// Packs six bits into each continuation byte and the rest into the lead byte: U+2500 becomes E2 94
// 80.
void appendUtf8(std::string& out, std::uint32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

VtermScreen::VtermScreen(int rows, int columns) : columns_(columns) {
  vterm_ = vterm_new(rows, columns);
  vterm_set_utf8(vterm_, 1);
  screen_ = vterm_obtain_screen(vterm_);
  vterm_screen_reset(screen_, 1);
}

VtermScreen::~VtermScreen() {
  // The screen belongs to the VTerm and goes with it, so screen_ needs no release of its own.
  vterm_free(vterm_);
}

void VtermScreen::feed(const std::string& bytes) {
  vterm_input_write(vterm_, bytes.data(), bytes.size());
  // Answers to the program's queries are of no interest here.
  char discard[4096];
  while (vterm_output_read(vterm_, discard, sizeof discard) > 0) {
  }
}

std::string VtermScreen::row(int row) const {
  std::string text;
  for (int column = 0; column < columns_; ++column) {
    VTermScreenCell cell{};
    // libvterm counts rows from 0, so row 1 here is its row 0.
    vterm_screen_get_cell(screen_, VTermPos{row - 1, column}, &cell);
    appendUtf8(text, cell.chars[0] == 0 ? ' ' : cell.chars[0]);
  }
  return text;
}

}  // namespace bench
