#pragma once

#include <cstdint>

#include "pc/bios/display_config.h"
#include "pc/bios/text_layout.h"
#include "pc/machine.h"

namespace pc::bios {

// INT 10h in the text modes 3 and 7: cursor shape and position, page
// selection, scrolling, writing characters, the mode query and the two
// adapter queries (12h with BL = 10h, 1Ah with AL = 00h) answered as the
// display configuration says. Video memory and the data area hold all state.
class VideoBios {
 public:
  static constexpr std::uint16_t kColourShape = 0x0607;  // lines 6-7 of 8
  static constexpr std::uint16_t kMonoShape = 0x0B0C;    // lines 11-12 of 14

  VideoBios(Machine& machine, const DisplayConfig& config);
  VideoBios(const VideoBios&) = delete;
  VideoBios& operator=(const VideoBios&) = delete;

  // Sets the power-on mode (blank pages, cursor home) and vector 10h.
  void install();
  void setMode(std::uint8_t mode);

  const DisplayConfig& config() const { return config_; }

  void serve(Registers& registers);

 private:
  TextLayout layout() const { return TextLayout::of(machine_); }
  std::uint8_t activePage() const;
  std::uint16_t cursor(int page) const;
  enum class Scroll { up, down };
  // What a character request writes: the character alone, or with BL too.
  enum class Cells { character, withAttribute };
  void scroll(const Registers& r, Scroll direction);
  void blankRow(const TextLayout& layout, int page, int row, int left, int right,
                std::uint8_t attribute);
  void copyRow(const TextLayout& layout, int page, int from, int to, int left, int right);
  void writeCells(const Registers& r, Cells cells);
  void teletype(const Registers& r);

  Machine& machine_;
  DisplayConfig config_;
};

}  // namespace pc::bios
