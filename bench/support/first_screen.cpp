/*
 * Obtains the program's first screen from a scripted run and checks whether terminal output
 * reproduces it. The expected rows come from a dump file, the actual ones from a virtual terminal
 * fed with the child's bytes. The two waiting functions hand PtyChild::readUntil a test that is
 * repeated as output arrives.
 */
#include "support/first_screen.h"

#include <fstream>
#include <stdexcept>

#include "support/install_command.h"
#include "support/process.h"
#include "test_support/virtual_terminal.h"

namespace bench {

namespace {
constexpr int kRows = 25;
constexpr int kColumns = 80;
constexpr int kExitScriptRanOut = 65;
}  // namespace

std::vector<std::string> expectedFirstScreen(const std::filesystem::path& scratch,
                                             const std::filesystem::path& source,
                                             const std::filesystem::path& drive) {
  const std::filesystem::path dump = scratch / "first-screen.txt";
  const std::string noKeys;
  std::vector<std::string> argv = installCommand(source, drive, &noKeys);
  argv.insert(argv.end(), {"--screen", dump.string()});
  // This throws on another exit status, so the dump is read only after a run that stopped where
  // intended.
  runChecked(argv, kExitScriptRanOut);
  std::ifstream in(dump);
  std::vector<std::string> rows;
  for (std::string line; std::getline(in, line);) rows.push_back(line);
  if (rows.size() != kRows) throw std::runtime_error("the screen dump is not 25 rows");
  return rows;
}

namespace {

// `expected` must hold at least 25 rows, as expectedFirstScreen ensures, because the rows are
// indexed without a check. Trailing spaces are cut from the expected row only, so padding in the
// dump does not count as a difference.
bool rowsMatch(const test_support::VirtualTerminal& screen,
               const std::vector<std::string>& expected) {
  for (int row = 0; row < kRows; ++row) {
    std::string line = expected[static_cast<std::size_t>(row)];
    while (!line.empty() && line.back() == ' ') line.pop_back();
    if (screen.rowText(row) != line) return false;
  }
  return true;
}

}  // namespace

bool showsScreen(const std::string& output, const std::vector<std::string>& expected) {
  test_support::VirtualTerminal screen(kRows, kColumns);
  screen.feed(output);
  return rowsMatch(screen, expected);
}

bool waitForScreen(PtyChild& child, const std::vector<std::string>& expected,
                   std::chrono::milliseconds limit) {
  test_support::VirtualTerminal screen(kRows, kColumns);
  // Output read before this call is not fed; the emulator starts blank and sees only what comes
  // later. Each call of the test then feeds just the new bytes: after 100 bytes were fed, an
  // output of 130 adds the last 30.
  std::size_t fed = child.output().size();
  return child.readUntil(
      [&](const std::string& output) {
        screen.feed(output.substr(fed));
        fed = output.size();
        return rowsMatch(screen, expected);
      },
      limit);
}

bool waitForText(PtyChild& child, const std::string& text, const std::string& without,
                 std::chrono::milliseconds limit) {
  return child.readUntil(
      [&](const std::string& output) {
        test_support::VirtualTerminal screen(kRows, kColumns);
        screen.feed(output);
        bool shown = false;
        for (int row = 0; row < kRows; ++row) {
          const std::string line = screen.rowText(row);
          // All rows have to be looked at even once `text` is found, since `without` on a later
          // row still refuses the screen.
          if (!without.empty() && line.find(without) != std::string::npos) return false;
          shown = shown || line.find(text) != std::string::npos;
        }
        return shown;
      },
      limit);
}

}  // namespace bench
