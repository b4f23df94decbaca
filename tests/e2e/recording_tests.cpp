#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include <nlohmann/json.hpp>

#include "harness.h"
#include "test_support/virtual_terminal.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

struct Event {
  double seconds = 0;
  std::string text;
};

// The header stays the line it was, parsed where it is read: a JSON value
// as a member would give the struct a destructor that the checks cannot see
// to be free of exceptions.
struct Cast {
  std::string header;
  std::vector<Event> events;
};

Cast readCast(const std::string& file) {
  std::istringstream lines(file);
  std::string line;
  Cast cast;
  std::getline(lines, line);
  cast.header = line;
  while (std::getline(lines, line)) {
    const nlohmann::json event = nlohmann::json::parse(line);
    EXPECT_EQ(event.size(), 3u) << line;
    EXPECT_EQ(event.at(1), "o") << line;
    cast.events.push_back({event.at(0).get<double>(), event.at(2).get<std::string>()});
  }
  return cast;
}

// What an 80x25 terminal shows after all the recording's output, row by
// row with trailing blanks cut.
std::vector<std::string> replay(const Cast& cast) {
  test_support::VirtualTerminal terminal(25, 80);
  for (const Event& event : cast.events) terminal.feed(event.text);
  std::vector<std::string> rows;
  for (int row = 0; row < 25; ++row) rows.push_back(terminal.rowText(row));
  return rows;
}

TEST(Recording, AScriptedRunReplaysToItsLastScreen) {
  TempDir temp;
  fs::create_directories(temp.path() / "c");
  const fs::path cast = temp.path() / "run.cast";
  const fs::path screen = temp.path() / "last.txt";
  const Outcome o =
      runProgram({"--drive", "A=" + sampleDiskPath().string() + ",floppy,readonly", "--drive",
                  "C=" + (temp.path() / "c").string(), "--keys", "{Enter}{Enter}{Enter}{Enter}",
                  "--record", cast.string(), "--screen", screen.string()},
                 temp.path());
  ASSERT_EQ(o.status, 0) << o.err;
  const Cast recording = readCast(readFile(cast));
  const nlohmann::json header = nlohmann::json::parse(recording.header);
  EXPECT_EQ(header.at("version"), 2);
  EXPECT_EQ(header.at("width"), 80);
  EXPECT_EQ(header.at("height"), 25);
  EXPECT_EQ(header.at("title"), "fk3-install");
  ASSERT_FALSE(recording.events.empty());

  // Four key reads, each a fixed pause after the frame before it.
  for (std::size_t i = 1; i < recording.events.size(); ++i) {
    EXPECT_GE(recording.events[i].seconds, recording.events[i - 1].seconds);
  }
  EXPECT_GE(recording.events.back().seconds, 4 * 0.4);

  std::istringstream dump(readFile(screen));
  std::string expected;
  for (const std::string& row : replay(recording)) {
    std::getline(dump, expected);
    while (!expected.empty() && expected.back() == ' ') expected.pop_back();
    EXPECT_EQ(row, expected);
  }
}

// asciinema itself must read it; where it is not installed there is
// nothing to ask (scripts/deps.sh installs it).
TEST(Recording, AsciinemaReadsIt) {
  if (std::system("command -v asciinema >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "asciinema is not installed";
  }
  TempDir temp;
  fs::create_directories(temp.path() / "c");
  const fs::path cast = temp.path() / "run.cast";
  const Outcome o = runProgram(
      {"--drive", "A=" + sampleDiskPath().string() + ",floppy,readonly", "--drive",
       "C=" + (temp.path() / "c").string(), "--keys", "{Enter}{Esc}", "--record", cast.string()},
      temp.path());
  ASSERT_EQ(o.status, 3) << o.err;
  // It opens /dev/tty, so it runs on a pseudo-terminal of script(1)'s.
  const std::string command =
      "script -qec \"asciinema cat '" + cast.string() + "'\" /dev/null >/dev/null 2>&1 </dev/null";
  EXPECT_EQ(std::system(command.c_str()), 0);
}

}  // namespace
}  // namespace e2e
