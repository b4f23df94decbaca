#pragma once

#include <string>

namespace host::terminal {

// What the writer may send to this terminal. The defaults are those of an
// ANSI terminal with 16 colours and a UTF-8 locale; the session fills them
// from terminfo and the locale.
struct OutputTraits {
  int colors = 16;   // 16 or more: bright colours of their own; fewer: bold
  bool utf8 = true;  // false: plain ASCII stand-ins for the glyphs
  std::string clear = "\x1b[H\x1b[2J";
  std::string hideCursor = "\x1b[?25l";
  std::string showCursor = "\x1b[?25h";
  std::string underlineCursor;  // empty where the terminal cannot set the shape
  std::string blockCursor;
};

}  // namespace host::terminal
