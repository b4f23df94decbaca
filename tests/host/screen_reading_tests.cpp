/*
 * Checks how an installer's text screens are told apart and put into words. Each case lays a few
 * rows of text on a blank screen; screenKind classifies it, screenName names the kind, and
 * whereWaited quotes the question, followed by the complaint if there is one. Several cases keep
 * rows of earlier screens, so they also fix which text decides when more than one is present.
 */
#include "host/screen_reading.h"

#include <gtest/gtest.h>

#include <map>

namespace host {
namespace {

using pc::bios::ScreenSnapshot;

// A screen holding these texts at these rows (1-based) from column 1.
ScreenSnapshot screenWith(const std::map<int, std::string>& rows) {
  // Rows must be 1 to 25 and texts at most 80 characters, since they index the cells directly.
  ScreenSnapshot screen;
  for (auto& row : screen.characters) row.fill(' ');
  for (const auto& [row, text] : rows) {
    for (std::size_t column = 0; column < text.size(); ++column) {
      screen.characters[static_cast<std::size_t>(row - 1)][column] =
          static_cast<std::uint8_t>(text[column]);
    }
  }
  return screen;
}

// The prompt runs over two indented rows. kTargetWords is the same prompt as whereWaited must give
// it: indents dropped and the rows joined by one space.
const std::string kTarget5 =
    "     Enter the full drive and directory pathname where you would like the";
const std::string kTarget6 = "     program files installed.";
const std::string kTargetWords =
    "Enter the full drive and directory pathname where you would like the program files "
    "installed.";

TEST(ScreenReading, EachScreenIsToldByItsOwnTextAndSaysWhatItAsks) {
  struct Case {
    std::map<int, std::string> rows;
    const char* name;
    const char* where;
  };
  const std::string disk = "     Insert the FolioKeeperSuite 3 disk in Drive A: and Press a key...";
  // Later stages win over what they leave standing: the disk prompt alone is "disk-prompt", with
  // the installing line it is "copying", and with the completion line "complete". The quoted
  // question also loses the answer typed after it, the N behind (Y/N). A null where marks the two
  // target screens, whose long text is compared after the loop.
  const Case cases[] = {
      {{}, "screen", "at a screen that asks for nothing"},
      {{{5, kTarget5}, {6, kTarget6}}, "target", nullptr},
      {{{5, kTarget5},
        {6, kTarget6},
        {24, "Bad characters in pathname. (/[]|<>+=;,*? space)  Please re-enter."}},
       "target",
       nullptr},
      {{{5, kTarget5},
        {6, kTarget6},
        {20, "Directory already exists.  Any files in this directory will be overwritten."},
        {21, "Do you wish to install the program in this directory? (Y/N) N"}},
       "question",
       "at \"Do you wish to install the program in this directory? (Y/N)\""},
      {{{5, kTarget5},
        {22, "     Unable to create directory.  Please re-enter the target pathname."},
        {23, "     Press a key to continue..."}},
       "create-failed",
       "at \"Press a key to continue...\" after \"Unable to create directory.  Please re-enter "
       "the target pathname.\""},
      {{{6, "     Please specify which floppy drive contains your FolioKeeperSuite 3 disk."},
        {24, "     The source and target drives cannot be the same.  Please re-enter."}},
       "source",
       "at \"Please specify which floppy drive contains your FolioKeeperSuite 3 disk.\" after "
       "\"The source and target drives cannot be the same.  Please re-enter.\""},
      {{{6, disk}},
       "disk-prompt",
       "at \"Insert the FolioKeeperSuite 3 disk in Drive A: and Press a key...\""},
      // The copy keeps the disk prompt's row; the completion the copy's title.
      {{{6, disk}, {8, "     Installing FolioKeeperSuite 3 files ...please wait"}},
       "copying",
       "at a screen that asks for nothing"},
      {{{6, disk},
        {8, "     Installing FolioKeeperSuite 3 files ...please wait"},
        {16, "     Copying Complete!  Press a key to continue with installation."}},
       "complete",
       "at \"Copying Complete!  Press a key to continue with installation.\""},
      {{{8, "     Installing FolioKeeperSuite 3 files ...please wait"},
        {13, "                                  *  ERROR  *"},
        {15, "                            Disk is full"}},
       "error",
       "at a screen that asks for nothing"},
      {{{5, kTarget6}, {23, "ESC EXIT"}}, "esc-exit", "at a screen that asks for nothing"},
  };
  for (const Case& c : cases) {
    const ScreenSnapshot screen = screenWith(c.rows);
    EXPECT_EQ(screenName(screenKind(screen)), c.name) << c.name;
    if (c.where) {
      EXPECT_EQ(whereWaited(screen), c.where) << c.name;
    }
  }
  // These two are picked by position, so the plain target screen and the one with the complaint
  // must stay second and third in the table.
  EXPECT_EQ(whereWaited(screenWith(cases[1].rows)), "at \"" + kTargetWords + "\"");
  EXPECT_EQ(whereWaited(screenWith(cases[2].rows)),
            "at \"" + kTargetWords +
                "\" after \"Bad characters in pathname. (/[]|<>+=;,*? space)  Please re-enter.\"");
}

// The title on row 13 marks the box, and the message two rows below is returned without the blanks
// on either side. The same words on row 15 without the title give no value.
TEST(ScreenReading, TheErrorBoxTextIsReadOnlyFromTheBox) {
  EXPECT_EQ(errorBoxText(screenWith({{13, "                                  *  ERROR  *"},
                                     {15, "                            Disk is full       "}})),
            "Disk is full");
  EXPECT_FALSE(errorBoxText(screenWith({{15, "     Disk is full"}})).has_value());
}

}  // namespace
}  // namespace host
