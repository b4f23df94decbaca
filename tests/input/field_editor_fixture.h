#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "input/field_editor.h"
#include "input_pc.h"

// The field editor on a real PC: one call with everything its caller passes,
// and what the screen showed at each key wait.
namespace input_test {

constexpr std::uint8_t kEditAttr = 0x70;
constexpr std::uint8_t kNormAttr = 0x1F;
constexpr std::uint8_t kMarkAttr = 0x4E;
constexpr std::int16_t kRow = 15;
constexpr std::int16_t kCol = 6;

// One call of the editor with everything the caller passes and gets back.
struct Call {
  std::string text;
  std::int16_t scanCode = 0;
  std::int16_t lenOut = -1;
  std::int16_t numOnly = 0;
  std::int16_t capsOn = 0;
  std::int16_t normAttr = kNormAttr;
  std::int16_t editAttr = kEditAttr;
  std::int16_t row = kRow;
  std::int16_t col = kCol;
};

// What the screen showed each time the editor waited for a key.
struct Seen {
  std::uint16_t shape = 0;
  std::pair<int, int> cursor;
  std::string field;
  std::vector<std::uint8_t> attributes;
};

struct Editor {
  InputPc pc;
  screen::Video video{pc.machine};
  input::FieldEditor editor{video};
  std::vector<Seen> seen;
  int fieldRow = kRow;
  int fieldCol = kCol;
  int fieldLength = 0;

  explicit Editor(std::string_view preset = "vga") : pc(preset) {
    pc.keys.onWait = [this] {
      seen.push_back({pc.shape(), pc.cursor(activePage()),
                      pc.text(fieldRow, fieldCol, fieldLength, activePage()),
                      pc.attributes(fieldRow, fieldCol, fieldLength, activePage())});
    };
  }

  std::uint8_t activePage() const { return pc.machine.read8(0x40, 0x62); }

  // A fresh start at the call's row and column; marks the cells on either
  // side so that a stray write shows.
  void start(Call& call, const Keys& keys) {
    fieldRow = call.row;
    fieldCol = call.col;
    fieldLength = static_cast<int>(call.text.size());
    pc.fill(fieldRow, fieldCol - 1, 1, '<', kMarkAttr, activePage());
    pc.fill(fieldRow, fieldCol + fieldLength, 1, '>', kMarkAttr, activePage());
    call.scanCode = 0;
    run(call, keys);
  }
  void resume(Call& call, const Keys& keys, std::int16_t mode = 1) {
    call.scanCode = mode;
    run(call, keys);
  }
  void run(Call& call, const Keys& keys) {
    seen.clear();
    pc.keys.press(keys);
    editor.EditField(call.text, call.lenOut, call.scanCode, call.numOnly, call.capsOn,
                     call.normAttr, call.editAttr, call.row, call.col);
  }

  std::string field() { return pc.text(fieldRow, fieldCol, fieldLength, activePage()); }
  std::vector<std::uint8_t> fieldAttributes() {
    return pc.attributes(fieldRow, fieldCol, fieldLength, activePage());
  }
  std::string neighbours() {
    return pc.text(fieldRow, fieldCol - 1, 1, activePage()) +
           pc.text(fieldRow, fieldCol + fieldLength, 1, activePage());
  }
};

}  // namespace input_test
