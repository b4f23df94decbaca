#pragma once

#include <string>

#include "host/terminal/folded_view.h"
#include "host/terminal/frame_writer.h"
#include "host/terminal/output_traits.h"
#include "host/terminal/tty.h"

namespace host::terminal {

// How the PC's 80x25 screen shows in a window of the size it has now: whole
// at the top left of a window of 25 rows or more, folded into 24 rows (see
// FoldedView), or, in a window smaller than that, not at all but as a
// request to enlarge it. The first frame asks a window of fewer rows or
// columns to grow (xterm's resize request, which other terminals ignore).
class WindowView {
 public:
  // `box`: the adapter's character box, as for FrameWriter.
  explicit WindowView(OutputTraits traits, pc::bios::CharacterBox box = {})
      : writer_(std::move(traits), box) {}

  const OutputTraits& traits() const { return writer_.traits(); }

  // The bytes that bring the window up to date; empty when nothing changed.
  // A window of size 0 x 0 (unknown) counts as large enough.
  std::string frame(const pc::bios::ScreenSnapshot& screen, WindowSize window);

  // The terminal's contents are unknown: the next frame draws everything.
  void invalidate();

  // Whether the last frame showed the screen, whole or folded, to a window
  // of this size, so that a key typed now answers what the person sees.
  bool showsScreenIn(WindowSize window) const;

 private:
  enum class Fit { Whole, Folded, TooSmall };
  static Fit fitOf(WindowSize window);
  std::string enlargeRequest(WindowSize window) const;

  FrameWriter writer_;
  FoldedView folded_;
  bool drawn_ = false;  // something was drawn since the last invalidate
  bool askedToGrow_ = false;
  Fit fit_ = Fit::TooSmall;
  WindowSize drawnFor_{};
};

}  // namespace host::terminal
