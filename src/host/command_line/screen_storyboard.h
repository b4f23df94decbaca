#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "host/display.h"
#include "host/options.h"
#include "pc/bios/text_screen.h"

namespace host::command_line {

// --screens DIR: every screen the program waited at, and the last one, each
// in a file of its own, DIR/NNN-NAME.EXT, numbered from 001 in the order
// shown, NAME what the screen is (host/screen_reading.h), EXT the format's.
// A screen like the one before it is not written again.
class ScreenStoryboard {
 public:
  // Makes DIR when it is missing (its parent must be there) and takes away
  // the screens an earlier run left in it, so that DIR holds this run's
  // story alone; other files stay. Throws UsageError with the system's
  // reason when DIR cannot be used.
  ScreenStoryboard(const std::string& directory, const Options& options, const Display& display);

  void add(const pc::bios::ScreenSnapshot& screen);

  // Empty when every screen was written, otherwise one line with the
  // first failure.
  const std::string& failure() const { return failure_; }

 private:
  std::filesystem::path directory_;
  std::string label_;
  const Options& options_;
  const Display& display_;
  int written_ = 0;
  std::optional<pc::bios::ScreenSnapshot> last_;
  std::string failure_;
};

}  // namespace host::command_line
