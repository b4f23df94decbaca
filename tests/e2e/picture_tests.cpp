/*
 * Runs the program with an empty key script, so that it stops at its first screen, and decodes the
 * PNG it leaves there. One test compares the pixels with the picture kept in docs, the other
 * checks the image size that format, display, scale and aspect options lead to. Both expect status
 * 65, the end of a run whose keys ran out.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "harness.h"
#include "png_reading.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

// Drive C is a directory made under temp, so the TempDir must outlive the run that takes these
// arguments. Callers append their own options behind them.
std::vector<std::string> firstScreenArguments(const TempDir& temp) {
  fs::create_directories(temp.path() / "c");
  return {"--drive", "A=" + sampleDiskPath().string() + ",floppy,readonly",
          "--drive", "C=" + (temp.path() / "c").string(),
          "--keys",  ""};
}

// README shows this picture; it must stay what the program draws.
TEST(Picture, TheCommittedFirstScreenIsWhatTheProgramRenders) {
  TempDir temp;
  const fs::path made = temp.path() / "first-screen.png";
  std::vector<std::string> arguments = firstScreenArguments(temp);
  arguments.insert(arguments.end(), {"--screen", made.string()});
  const Outcome o = runProgram(arguments, temp.path());
  EXPECT_EQ(o.status, 65) << o.err;
  const auto picture = picture_test::decodePng(readFile(made));
  const auto committed = picture_test::decodePng(readFile(FK3_SOURCE_DIR "/docs/first-screen.png"));
  EXPECT_EQ(picture.width, committed.width);
  EXPECT_EQ(picture.height, committed.height);
  // Decoded pixels are compared, not file bytes, so another compression of the same picture still
  // passes.
  EXPECT_TRUE(picture.rgb == committed.rgb)
      << "docs/first-screen.png differs from what the program draws; README says how it is made";
}

TEST(Picture, FormatScaleAndAspectFromTheCommandLine) {
  struct Case {
    std::vector<std::string> options;
    int width, height;
  };
  // Scale multiplies both sides and aspect then sets the height from the width: 720 by 3 is 2160,
  // and 2160 * 3 / 4 is 1620.
  const Case cases[] = {
      {.options = {"--screen-format", "png", "--display", "cga"}, .width = 640, .height = 200},
      {.options = {"--display", "mda", "--screen-scale", "2"}, .width = 1440, .height = 700},
      {.options = {"--display", "ega", "--screen-aspect", "4:3"}, .width = 640, .height = 480},
      {.options = {"--screen-scale=3", "--screen-aspect=4:3"}, .width = 2160, .height = 1620},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options[1]);
    TempDir temp;
    // Without --screen-format a name ending in .png is enough.
    const bool named = c.options[0] == "--screen-format";
    // The bare name "shot" gives no hint of the format, so that case passes through
    // --screen-format alone.
    const fs::path file = temp.path() / (named ? "shot" : "shot.png");
    std::vector<std::string> arguments = firstScreenArguments(temp);
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    arguments.insert(arguments.end(), {"--screen", file.string()});
    const Outcome o = runProgram(arguments, temp.path());
    EXPECT_EQ(o.status, 65) << o.err;
    const auto picture = picture_test::decodePng(readFile(file));
    EXPECT_EQ(picture.width, c.width);
    EXPECT_EQ(picture.height, c.height);
  }
}

}  // namespace
}  // namespace e2e
