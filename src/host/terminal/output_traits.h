#pragma once

#include <string>

namespace host::terminal {

// What the writer may send to this terminal. The defaults are those of an
// ANSI terminal with 16 colours and a UTF-8 locale; the session fills them
// from terminfo, the locale and the environment.
struct OutputTraits {
  // 16: bright colours of their own; 8: bright as bold; 0: no colours at all
  // (NO_COLOR, or a terminal without them), so bold, reverse and underline
  // show the attributes as the monochrome adapter does.
  int colors = 16;
  bool utf8 = true;  // false: line drawing through the alternate set, or ASCII
  // Auto margins without the VT100's delay (terminfo am without xenl): a
  // glyph in the last column moves the cursor to the next row at once, and
  // in the bottom right corner scrolls the whole screen up.
  bool wrapsAtOnce = false;
  // Erasing fills with the current background colour (terminfo bce), so a
  // screen cleared with black set is black, whatever the terminal's own
  // background is.
  bool erasesInBackground = false;
  std::string clear = "\x1b[H\x1b[2J";
  std::string hideCursor = "\x1b[?25l";
  std::string showCursor = "\x1b[?25h";
  std::string underlineCursor;  // empty where the terminal cannot set the shape
  std::string blockCursor;
  // The alternate character set (terminfo acsc, smacs, rmacs, enacs): pairs
  // of a VT100 line-drawing name and the byte this terminal takes for it.
  // Empty where the terminal has none.
  std::string lineDrawing;
  std::string enterLineDrawing;
  std::string leaveLineDrawing;
  std::string enableLineDrawing;
};

}  // namespace host::terminal
