#include "screen/console.h"

#include <algorithm>
#include <stdexcept>

#include "screen/interrupts.h"

namespace screen {
namespace {

constexpr std::int16_t kRows = 25;
constexpr std::int16_t kColumns = 80;
constexpr std::int16_t kLastScrollingRow = 24;

}  // namespace

// The console starts with its cursor at the top left and hidden, and the
// hardware cursor follows that at once.
Console::Console(pc::Machine& machine) : machine_(machine) {
  startShape_ = callInterrupt(machine_, kVideoInterrupt, 0x0300,
                              static_cast<std::uint16_t>(activePage() << 8))
                    .cx;
  placeCursor();
  applyVisibility();
}

std::uint8_t Console::activePage() {
  return callInterrupt(machine_, kVideoInterrupt, 0x0F00).bh();
}

void Console::placeCursor() {
  const auto row = static_cast<std::uint16_t>(row_ - 1);
  const auto column = static_cast<std::uint16_t>(std::min(column_, kColumns) - 1);
  callInterrupt(machine_, kVideoInterrupt, 0x0200, static_cast<std::uint16_t>(activePage() << 8), 0,
                static_cast<std::uint16_t>(row << 8 | column));
}

void Console::applyVisibility() {
  std::uint16_t shape = kHiddenCursor;
  if (cursorShown_) {
    const bool mono = callInterrupt(machine_, kVideoInterrupt, 0x0F00).al() == 7;
    shape = mono ? kMonoCursor : kColourCursor;
  }
  callInterrupt(machine_, kVideoInterrupt, 0x0100, 0, shape);
}

void Console::ClearScreen() {
  callInterrupt(machine_, kVideoInterrupt, 0x0600, static_cast<std::uint16_t>(attribute_ << 8),
                0x0000, static_cast<std::uint16_t>((kRows - 1) << 8 | (kColumns - 1)));
  row_ = 1;
  column_ = 1;
  placeCursor();
}

// Rows and columns outside the screen are taken to its nearest edge, so the
// console's cursor always names a cell.
void Console::Locate(std::optional<std::int16_t> row, std::optional<std::int16_t> column,
                     std::optional<std::int16_t> visible) {
  if (row) row_ = std::clamp<std::int16_t>(*row, 1, kRows);
  if (column) column_ = std::clamp<std::int16_t>(*column, 1, kColumns);
  placeCursor();
  if (visible) {
    cursorShown_ = *visible != 0;
    applyVisibility();
  }
}

void Console::SetColor(std::int16_t foreground, std::int16_t background) {
  attribute_ = static_cast<std::uint8_t>((foreground & 0x0F) | (background & 0x0F) << 4);
}

// Line end: rows 1 to 23 step down; on rows 24 and 25 the scrolling area
// moves up and the cursor stays on (or goes to) row 24. Row 25 never moves.
void Console::lineEnd() {
  column_ = 1;
  if (row_ < kLastScrollingRow) {
    ++row_;
    return;
  }
  callInterrupt(machine_, kVideoInterrupt, 0x0601, static_cast<std::uint16_t>(attribute_ << 8),
                0x0000, static_cast<std::uint16_t>((kLastScrollingRow - 1) << 8 | (kColumns - 1)));
  row_ = kLastScrollingRow;
}

void Console::writeByte(std::uint8_t page, std::uint8_t byte) {
  callInterrupt(machine_, kVideoInterrupt, 0x0200, static_cast<std::uint16_t>(page << 8), 0,
                static_cast<std::uint16_t>((row_ - 1) << 8 | (column_ - 1)));
  callInterrupt(machine_, kVideoInterrupt, static_cast<std::uint16_t>(0x0900 | byte),
                static_cast<std::uint16_t>(page << 8 | attribute_), 1);
}

// Every byte shows as its glyph, control codes included: the installer
// prints none, and a glyph is what a direct screen write would show.
void Console::PrintText(const std::string& text, LineEnd end) {
  const std::uint8_t page = activePage();
  // The fit test: a string that will not fit on the rest of the row starts on
  // the next one, unless the row is still empty.
  if (text.size() > static_cast<std::size_t>(kColumns + 1 - column_) && column_ > 1) lineEnd();
  for (const char byte : text) {
    if (column_ > kColumns) lineEnd();
    writeByte(page, static_cast<std::uint8_t>(byte));
    ++column_;
  }
  if (end == LineEnd::Yes) lineEnd();
  placeCursor();
}

std::string Console::PollKey() {
  if (callInterrupt(machine_, kKeyboardInterrupt, 0x0100).zero) return {};
  const pc::Registers key = callInterrupt(machine_, kKeyboardInterrupt, 0x0000);
  if (key.al() != 0) return std::string(1, static_cast<char>(key.al()));
  return std::string{'\0', static_cast<char>(key.ah())};
}

// The cursor shape of the start goes back to the screen, so the prompt after
// the program has the cursor the user had before it.
void Console::EndProgram() {
  callInterrupt(machine_, kVideoInterrupt, 0x0100, 0, startShape_);
  callInterrupt(machine_, kDosInterrupt, 0x4C00);
  throw std::logic_error("DOS returned from the terminate request");
}

}  // namespace screen
