/*
 * Runs the installer once per case and compares its last screen, text and colours, with expected
 * rows that the two string helpers assemble from raw-string blocks.
 */
#include "whole_screen.h"

namespace e2e {

namespace fs = std::filesystem;

void WholeScreen::expectScreens(std::span<const Case> cases) {
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // Cases share one target directory, and a leftover FK3 would bring up the already-exists
    // question.
    fs::remove_all(c / "FK3");
    if (k.targetExists) fs::create_directories(c / "FK3");
    if (k.missingFromDisk) fs::remove(disk / k.missingFromDisk);
    const Outcome o = run(k.keys, k.drives);
    EXPECT_EQ(o.status, k.status) << o.err;
    test_support::expectScreen(o.screen.cells(), k.text, k.colours);
  }
}

std::string stacked(std::initializer_list<std::string_view> blocks) {
  std::string screen = "\n";
  for (std::string_view block : blocks) {
    if (block.starts_with('\n')) block.remove_prefix(1);
    screen += block;
  }
  return screen;
}

std::string withoutFirstRow(std::string_view rows) {
  if (rows.starts_with('\n')) rows.remove_prefix(1);
  // Rows a and b come back as b alone; without a line break only the leading one is returned.
  const auto end = rows.find('\n');
  return "\n" +
         std::string(end == std::string_view::npos ? std::string_view() : rows.substr(end + 1));
}

}  // namespace e2e
