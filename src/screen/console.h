#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "pc/machine.h"
#include "screen/tune_notation.h"

namespace screen {

enum class LineEnd { No, Yes };

// The console on which the installer prints: its own cursor and colour on an
// 80x25 text screen, the alert tune on the speaker, the key poll and the
// program's end. Rows 1 to 24 scroll; row 25 never does.
class Console {
 public:
  explicit Console(pc::Machine& machine);

  void ClearScreen();
  // Omitted arguments keep what is in force; a visibility stays until the
  // next Locate that gives one.
  void Locate(std::optional<std::int16_t> row, std::optional<std::int16_t> column,
              std::optional<std::int16_t> visible = std::nullopt);
  void SetColor(std::int16_t foreground, std::int16_t background);
  void PrintText(const std::string& text, LineEnd lineEnd);
  void PlayTune(const std::string& tune);
  // Empty when no key waits; one byte for a key with a character code, two
  // (the first 0) for the others.
  std::string PollKey();
  // Ends the program through DOS; never returns.
  [[noreturn]] void EndProgram();

  // The console's state, for tests and the flow's own checks.
  std::int16_t row() const { return row_; }
  std::int16_t column() const { return column_; }
  std::uint8_t attribute() const { return attribute_; }
  bool cursorShown() const { return cursorShown_; }

  // The hardware cursor's shapes. Shown: the underline of the text mode
  // (lines 6-7 of a colour cell, 11-12 of a monochrome one); hidden: the
  // BIOS's "cursor off" bit.
  static constexpr std::uint16_t kColourCursor = 0x0607;
  static constexpr std::uint16_t kMonoCursor = 0x0B0C;
  static constexpr std::uint16_t kHiddenCursor = 0x2000;

 private:
  std::uint8_t activePage();
  void writeByte(std::uint8_t page, std::uint8_t byte);
  void lineEnd();
  void placeCursor();
  void applyVisibility();

  pc::Machine& machine_;
  // The shape the screen had when the program started, given back at its end.
  std::uint16_t startShape_ = 0;
  std::int16_t row_ = 1;
  std::int16_t column_ = 1;
  std::uint8_t attribute_ = 7;
  bool cursorShown_ = false;
  // Kept from one PlayTune to the next.
  TuneSettings tuneSettings_;
};

}  // namespace screen
