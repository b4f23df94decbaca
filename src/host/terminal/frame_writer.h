#pragma once

#include <optional>
#include <string>

#include "host/terminal/cell_style.h"
#include "host/terminal/output_traits.h"
#include "host/terminal/screen_image.h"

namespace host::terminal {

// Turns screen images into the bytes that bring the terminal from what it
// shows to what the image shows: cursor moves, changed colours and glyphs
// for the rows that changed, then the hardware cursor. It keeps a copy of
// what it has sent, so an unchanged image costs nothing.
class FrameWriter {
 public:
  explicit FrameWriter(OutputTraits traits) : traits_(std::move(traits)) {}

  const OutputTraits& traits() const { return traits_; }

  // The bytes of one frame; empty when nothing changed.
  std::string frame(const ScreenImage& image);

  // The terminal's contents are unknown (start, resize, something else
  // wrote): the next frame clears it and draws everything.
  void invalidate() { known_ = false; }

 private:
  void moveTo(std::string& out, const ScreenImage& image, int row, int column);
  void putCell(std::string& out, const ScreenImage& image, int row, int column);
  void placeCursor(std::string& out, const ScreenImage& image);

  OutputTraits traits_;
  bool known_ = false;
  ScreenImage shown_;           // valid while known_
  std::optional<Style> style_;  // the terminal's current SGR state
  int row_ = -1;                // where the terminal's cursor is; -1: unknown
  int column_ = -1;
  std::optional<bool> cursorShown_;
  std::optional<CursorShape> shapeSent_;
};

}  // namespace host::terminal
