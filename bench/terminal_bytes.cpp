// Terminal cost: the bytes a terminal run sends for a full redraw of its
// first screen, against the least that redraw needs, and for each character
// typed into the target path field, against the one byte of its glyph (the
// cursor already stands where it goes).
//
// The redraw is the one a resize asks for: once the first screen is shown
// the window grows by a column. Its minimum is the same screen, taken from
// the program run in this process, as the terminal writer would spell a
// clear followed by only the cells that are not blank (support/
// redraw_minimum.h), for the same terminal type. The characters are the 40
// of a path typed one key at a time, each after the answer to the one
// before has settled; the figure is the median of the bytes per key.

#include <pty.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <numeric>
#include <string>
#include <vector>

#include "host/terminal/capabilities.h"
#include "support/figures.h"
#include "support/first_key_wait.h"
#include "support/first_screen.h"
#include "support/install_command.h"
#include "support/pty_child.h"
#include "support/redraw_minimum.h"
#include "test_support/temp_dir.h"

namespace {

using namespace std::chrono;
namespace fs = std::filesystem;

constexpr const char* kTypedPath = "C:\\FOLIOKEE\\SUITE3\\PROGRAMS\\DATA\\LETTERS";
constexpr const char* kTerminalType = "xterm-256color";  // what PtyChild gives the child

// What terminfo says the child's terminal can do, read for a pseudo-terminal
// of the same type as the child's.
host::terminal::OutputTraits childTerminalTraits() {
  int master = -1, slave = -1;
  if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) {
    throw std::runtime_error("cannot open a pseudo-terminal");
  }
  ::setenv("TERM", kTerminalType, 1);
  const host::terminal::OutputTraits traits = host::terminal::loadCapabilities(slave).output;
  ::close(slave);
  ::close(master);
  return traits;
}

}  // namespace

int main() try {
  test_support::TempDir scratch("fk3-bench-terminal");
  const fs::path source = scratch.fresh("disk-a");
  std::ofstream(source / "FK.COM") << "disk present";
  const fs::path drive = scratch.fresh("drive-c");
  const auto expected = bench::expectedFirstScreen(scratch.path(), source, drive);
  const std::string minimum = bench::redrawMinimum(
      bench::FirstKeyWait(source, drive).bios().screen().active(), childTerminalTraits());
  if (!bench::showsScreen(minimum, expected)) {
    throw std::runtime_error("the least redraw does not draw the first screen");
  }

  bench::PtyChild child(bench::installCommand(source, drive, nullptr));
  if (!bench::waitForScreen(child, expected, seconds(5))) {
    throw std::runtime_error("the first screen did not appear within 5 s");
  }
  // Whatever belongs to the first frame but follows its last cell (the
  // cursor's place and shape) still counts as part of it.
  child.readUntilQuiet(milliseconds(100), seconds(1));
  const double firstScreen = static_cast<double>(child.output().size());

  child.resize(25, 81);
  const double redraw =
      static_cast<double>(child.readUntilQuiet(milliseconds(100), seconds(2)).size());

  std::vector<double> perKey;
  const std::string path = kTypedPath;
  for (const char c : path) {
    child.type(std::string(1, c));
    perKey.push_back(
        static_cast<double>(child.readUntilQuiet(milliseconds(50), seconds(2)).size()));
  }
  std::printf("typed %zu characters, %.0f bytes in all\n", path.size(),
              std::accumulate(perKey.begin(), perKey.end(), 0.0));
  child.type("\x1b");
  child.wait(seconds(5));
  bench::reportContext("first_screen_bytes", firstScreen, "bytes");
  bench::reportContext("full_redraw_bytes", redraw, "bytes");
  bench::reportContext("full_redraw_minimum_bytes", static_cast<double>(minimum.size()), "bytes");
  const bool redrawMet = bench::reportFigure(
      "full_redraw_vs_minimum", redraw / static_cast<double>(minimum.size()), "x", "<=", 1.2);
  // Against one byte, the glyph: the bytes per character are the ratio.
  const bool typingMet =
      bench::reportFigure("bytes_per_typed_character", bench::median(perKey), "x", "<=", 4);
  return redrawMet && typingMet ? 0 : 1;
} catch (const std::exception& e) {
  std::fprintf(stderr, "terminal cost: %s\n", e.what());
  return 2;
}
