#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "host/terminal/cell_style.h"
#include "host/terminal/output_traits.h"
#include "pc/bios/text_screen.h"

namespace host::terminal {

// How the terminal shows the hardware cursor: a cursor that covers half its
// character box or more is a block, a smaller one an underline.
enum class CursorShape : std::uint8_t { Underline, Block };

// Turns screens into the bytes that bring the terminal from what it shows to
// what the screen shows: cursor moves, changed colours and glyphs for the
// rows that changed, then the hardware cursor. It keeps a copy of what it
// has sent, so an unchanged screen costs nothing.
class FrameWriter {
 public:
  // `box` is the adapter's character box, on which the cursor's shape is
  // judged as the adapter draws it.
  explicit FrameWriter(OutputTraits traits, pc::bios::CharacterBox box = {})
      : traits_(std::move(traits)), box_(box) {}

  const OutputTraits& traits() const { return traits_; }

  // The bytes of one frame; empty when nothing changed. Only the first
  // `rows` rows of the screen are drawn, for a window that shows fewer.
  std::string frame(const pc::bios::ScreenSnapshot& screen,
                    int rows = pc::bios::ScreenSnapshot::kRows);

  // The terminal's contents are unknown (start, resize, something else
  // wrote): the next frame clears it and draws everything.
  void invalidate() { known_ = false; }

 private:
  // Starts a redraw in the colours a clear should show; whether cleared
  // cells then look as blank cells on black do.
  bool clearsToBlack(std::string& out);
  bool showsAsCleared(const pc::bios::ScreenSnapshot& screen, int row, int column) const;
  void skipBlanksTo(std::string& out, int row, int column);
  void moveTo(std::string& out, const pc::bios::ScreenSnapshot& screen, int row, int column);
  void putCell(std::string& out, const pc::bios::ScreenSnapshot& screen, int row, int column);
  void switchLineDrawing(std::string& out, bool on);
  void placeCursor(std::string& out, const pc::bios::ScreenSnapshot& screen);

  OutputTraits traits_;
  pc::bios::CharacterBox box_;
  bool known_ = false;
  int rows_ = 0;                    // of the frame shown_ holds
  pc::bios::ScreenSnapshot shown_;  // valid while known_
  std::optional<Style> style_;      // the terminal's current SGR state
  int row_ = -1;                    // where the terminal's cursor is; -1: unknown
  int column_ = -1;
  bool lineDrawing_ = false;  // in the alternate character set; off between frames
  std::optional<bool> cursorShown_;
  std::optional<CursorShape> shapeSent_;
};

}  // namespace host::terminal
