#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace host {

// The program's last screen as --screen writes it: the 80x25 cells of the
// page in view, the hardware cursor and the video mode.
struct ScreenImage {
  static constexpr int kRows = 25;
  static constexpr int kColumns = 80;

  std::array<std::array<std::uint8_t, kColumns>, kRows> characters{};  // code page 437
  std::array<std::array<std::uint8_t, kColumns>, kRows> attributes{};
  int cursorRow = 1;  // 1-based
  int cursorColumn = 1;
  bool cursorVisible = true;
  std::uint16_t cursorShape = 0;  // start line * 256 + end line
  int mode = 3;
  int page = 0;
};

// 25 lines of exactly 80 glyphs in UTF-8, bytes 0 and 32 as blanks.
std::string formatScreenText(const ScreenImage& screen);

// {"rows": [...], "attributes": [...], "cursor": {...}, "mode": M, "page": P}
std::string formatScreenJson(const ScreenImage& screen);

}  // namespace host
