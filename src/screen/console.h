#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "pc/machine.h"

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

 private:
  pc::Machine& machine_;
  std::int16_t row_ = 1;
  std::int16_t column_ = 1;
  std::uint8_t attribute_ = 7;
  bool cursorShown_ = false;
  // Tune settings, kept from one PlayTune to the next.
  int tempo_ = 120;
  int noteLength_ = 4;
  int octave_ = 4;
  bool legato_ = false;
};

}  // namespace screen
