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

  // The bytes of one frame; empty when nothing changed. Only the first
  // `rows` rows of the image are drawn, for a window that shows fewer.
  std::string frame(const ScreenImage& image, int rows = ScreenImage::kRows);

  // The terminal's contents are unknown (start, resize, something else
  // wrote): the next frame clears it and draws everything.
  void invalidate() { known_ = false; }

 private:
  void moveTo(std::string& out, const ScreenImage& image, int row, int column);
  void putCell(std::string& out, const ScreenImage& image, int row, int column);
  void switchLineDrawing(std::string& out, bool on);
  void placeCursor(std::string& out, const ScreenImage& image);

  OutputTraits traits_;
  bool known_ = false;
  int rows_ = 0;                // of the frame shown_ holds
  ScreenImage shown_;           // valid while known_
  std::optional<Style> style_;  // the terminal's current SGR state
  int row_ = -1;                // where the terminal's cursor is; -1: unknown
  int column_ = -1;
  bool lineDrawing_ = false;  // in the alternate character set; off between frames
  std::optional<bool> cursorShown_;
  std::optional<CursorShape> shapeSent_;
};

}  // namespace host::terminal
