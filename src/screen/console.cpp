#include "screen/console.h"

#include <algorithm>
#include <stdexcept>

#include "pc/requests.h"
#include "screen/bios_requests.h"

namespace screen {
namespace {

constexpr std::int16_t kRows = 25;
constexpr std::int16_t kColumns = 80;
constexpr std::int16_t kLastScrollingRow = 24;
// A scroll by no lines blanks the whole window.
constexpr std::uint8_t kWholeWindow = 0;
constexpr bios::Window kScreenWindow{0, 0, kRows - 1, kColumns - 1};
constexpr bios::Window kScrollingWindow{0, 0, kLastScrollingRow - 1, kColumns - 1};

}  // namespace

// The console starts with its cursor at the top left and hidden, and the
// hardware cursor follows that at once.
Console::Console(pc::Machine& machine) : machine_(machine) {
  startShape_ = bios::ReadCursor(machine_, activePage()).shape;
  placeCursor();
  applyVisibility();
}

std::uint8_t Console::activePage() {
  return bios::ReadVideoMode(machine_).activePage;
}

void Console::placeCursor() {
  const auto row = static_cast<std::uint8_t>(row_ - 1);
  const auto column = static_cast<std::uint8_t>(std::min(column_, kColumns) - 1);
  bios::SetCursorPosition(machine_, activePage(), row, column);
}

void Console::applyVisibility() {
  std::uint16_t shape = kHiddenCursor;
  if (cursorShown_) {
    const bool mono = bios::ReadVideoMode(machine_).mode == pc::video_mode::monochromeText;
    shape = mono ? kMonoCursor : kColourCursor;
  }
  bios::SetCursorShape(machine_, shape);
}

void Console::ClearScreen() {
  bios::ScrollUp(machine_, kWholeWindow, attribute_, kScreenWindow);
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
  bios::ScrollUp(machine_, 1, attribute_, kScrollingWindow);
  row_ = kLastScrollingRow;
}

void Console::writeByte(std::uint8_t page, std::uint8_t byte) {
  bios::SetCursorPosition(machine_, page, static_cast<std::uint8_t>(row_ - 1),
                          static_cast<std::uint8_t>(column_ - 1));
  bios::WriteCharAtCursor(machine_, page, byte, attribute_);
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
  if (!bios::KeyWaiting(machine_)) return {};
  const pc::KeyStroke key = bios::ReadKey(machine_);
  if (key.character != 0) return std::string(1, static_cast<char>(key.character));
  return std::string{'\0', static_cast<char>(key.scan)};
}

// The cursor shape of the start goes back to the screen, so the prompt after
// the program has the cursor the user had before it.
void Console::EndProgram() {
  bios::SetCursorShape(machine_, startShape_);
  pc::Interrupt(machine_, pc::interrupt::dos, pc::Request(pc::dos_fn::terminate));
  throw std::logic_error("DOS returned from the terminate request");
}

}  // namespace screen
