#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "installer_run.h"
#include "png_reading.h"

// --screens: every screen the program waited at, named for what it shows.
namespace e2e {
namespace {

namespace fs = std::filesystem;

class Screens : public InstallerRun {
 protected:
  std::vector<std::string> names() const {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(story)) {
      found.push_back(entry.path().filename().string());
    }
    std::sort(found.begin(), found.end());
    return found;
  }

  const fs::path story = temp.path() / "story";
};

TEST_F(Screens, EveryScreenOfTheDialogueIsNamedInOrder) {
  // Up to the question, No, then a directory that cannot be made, then the
  // question again, Yes, and on through the disk prompt to the completion,
  // and Esc there. Every key typed into the field is a wait of its own.
  fs::create_directories(c / "FK3");
  const Outcome o = run("{Enter}N{Alt+C}C:\\A\\B{Enter}x{Enter}Y{Enter}{Enter}{Esc}",
                        plus({"--screens", story.string()}));
  ASSERT_EQ(o.status, 3) << o.err;
  const std::vector<std::string> expected = {
      "001-target.json",   "002-question.json", "003-target.json",        "004-target.json",
      "005-target.json",   "006-target.json",   "007-target.json",        "008-target.json",
      "009-target.json",   "010-target.json",   "011-create-failed.json", "012-target.json",
      "013-question.json", "014-source.json",   "015-disk-prompt.json",   "016-complete.json",
      "017-esc-exit.json"};
  EXPECT_EQ(names(), expected);
  // The last is the screen --screen writes; the harness asks for JSON.
  EXPECT_EQ(readFile(story / "017-esc-exit.json"), readFile(scratch / "screen.json"));
  EXPECT_NE(readFile(story / "002-question.json").find("Do you wish to install"),
            std::string::npos);
}

TEST_F(Screens, TheErrorBoxIsTheLastScreenInTheFormatAskedForAndAnOlderStoryGoes) {
  fs::create_directories(story);
  std::ofstream(story / "009-target.png") << "from an earlier run";
  std::ofstream(story / "notes.txt") << "the user's own";
  // The harness asks for JSON screens.
  const Outcome o = run("{Enter}{Enter}{Enter}",
                        Drives{",floppy,readonly", ",free=400000", {"--screens", story.string()}});
  ASSERT_EQ(o.status, 2) << o.err;
  EXPECT_EQ(names(),
            (std::vector<std::string>{"001-target.json", "002-source.json", "003-disk-prompt.json",
                                      "004-error.json", "notes.txt"}));
  const auto error = nlohmann::json::parse(readFile(story / "004-error.json"));
  EXPECT_EQ(error["rows"][12].get<std::string>().substr(34, 11), "*  ERROR  *");
}

// A storyboard in PNG: each screen a picture of the adapter's size, the
// last the same picture as --screen makes of the same screen.
TEST_F(Screens, APngStoryboardHoldsPicturesAndItsLastIsTheScreenOption) {
  const fs::path last = temp.path() / "last.png";
  const Outcome o =
      runProgramAsGiven({"--drive", "A=" + disk.string() + ",floppy,readonly", "--drive",
                         "C=" + c.string(), "--keys", "{Enter}{Enter}{Enter}{Esc}", "--screens",
                         story.string(), "--screen-format", "png", "--screen", last.string()},
                        scratch);
  ASSERT_EQ(o.status, 3) << o.err;
  EXPECT_EQ(names(),
            (std::vector<std::string>{"001-target.png", "002-source.png", "003-disk-prompt.png",
                                      "004-complete.png", "005-esc-exit.png"}));
  const picture_test::DecodedPng first =
      picture_test::decodePng(readFile(story / "001-target.png"));
  EXPECT_EQ(first.width, 720);
  EXPECT_EQ(first.height, 400);
  EXPECT_EQ(readFile(story / "005-esc-exit.png"), readFile(last));
}

// Past 999 the numbers go on with four digits, so that no screen is lost,
// and the next run clears those away like the others.
TEST_F(Screens, MoreThan999ScreensGoOnWithFourDigits) {
  std::string keys;
  for (int i = 0; i < 500; ++i) keys += "a{Backspace}";  // each key a screen of its own
  Outcome o = run(keys + "{Esc}", plus({"--screens", story.string()}));
  ASSERT_EQ(o.status, 3) << o.err;
  std::vector<std::string> found = names();
  ASSERT_EQ(found.size(), 1002u);
  for (const char* name :
       {"001-target.json", "999-target.json", "1000-target.json", "1001-target.json"}) {
    EXPECT_TRUE(fs::exists(story / name)) << name;
  }
  EXPECT_TRUE(fs::exists(story / "1002-esc-exit.json"));
  EXPECT_EQ(readFile(story / "1002-esc-exit.json"), readFile(scratch / "screen.json"));

  o = run("{Esc}", plus({"--screens", story.string()}));
  ASSERT_EQ(o.status, 3) << o.err;
  EXPECT_EQ(names(), (std::vector<std::string>{"001-target.json", "002-esc-exit.json"}));
}

TEST_F(Screens, ADirectoryInsideADriveOrAFileIsRefused) {
  Outcome o = run("{Esc}", plus({"--screens", (c / "shots").string()}));
  EXPECT_EQ(o.status, 64);
  EXPECT_NE(o.err.find("is inside the disk of drive C:"), std::string::npos) << o.err;
  EXPECT_FALSE(fs::exists(c / "shots"));
  std::ofstream(temp.path() / "file") << "";
  o = run("{Esc}", plus({"--screens", (temp.path() / "file").string()}));
  EXPECT_EQ(o.status, 64) << o.err;
  EXPECT_NE(o.err.find("/file: Not a directory"), std::string::npos) << o.err;
}

}  // namespace
}  // namespace e2e
