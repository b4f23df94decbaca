/*
 * Drives input::AskYesNo on an emulated PC and checks the returned code, the answer string, the
 * screen and the cursor. Most tests go through ask, which hangs a probe on the key source, presses
 * one key and returns what was seen during the wait along with the final results. The tests then
 * read the same InputPc again to see what was left on the screen. Rows and columns count from 1.
 */
#include "input/yes_no.h"

#include <gtest/gtest.h>

#include "input_pc.h"

namespace {

using namespace input_test;

const std::string kQuestion = "Do you wish to install the program in this directory? (Y/N) ";
constexpr std::uint8_t kPromptAttr = 0x0F;
constexpr std::uint8_t kAnswerAttr = 0x70;

// Holds the state at the moment the key was awaited, which the calls after AskYesNo can no longer
// see because the cell, its colour and the cursor shape may have changed by then.
struct Waiting {
  std::string answerCell;
  std::uint8_t answerAttr = 0;
  std::uint16_t shape = 0;
  std::pair<int, int> cursor;
};

struct YesNoRun {
  std::string answer;
  // A start value that no case expects, so an AskYesNo that failed to store a code would be
  // noticed.
  std::int16_t scanCode = 0x5555;
  Waiting waiting;
};

// Asks the installer's question at row 21, column 1 with one key, noting
// what the screen showed while the key was awaited.
YesNoRun ask(InputPc& pc, const std::string& answer, const Keys& key,
             const std::string& prompt = kQuestion, std::int16_t row = 21, std::int16_t col = 1) {
  YesNoRun run;
  run.answer = answer;
  // The answer cell follows the prompt directly: the 60 characters of kQuestion from column 1 put
  // it at column 61.
  const int answerColumn = col + static_cast<int>(prompt.size());
  // The probe fires inside AskYesNo, before the key is handed over, so it records the old answer
  // still on display. It must be set before the call.
  pc.keys.onWait = [&] {
    run.waiting = {pc.text(row, answerColumn, 1), pc.attributes(row, answerColumn, 1)[0],
                   pc.shape(), pc.cursor()};
  };
  pc.keys.press(key);
  input::AskYesNo(pc.machine, run.answer, prompt, run.scanCode, kPromptAttr, kAnswerAttr, row, col);
  return run;
}

TEST(AskYesNo, ReportsTheMaskedKeyAndTakesOnlyYesOrNoAsTheAnswer) {
  struct Case {
    const char* name;
    std::string answer;
    Keys key;
    std::int16_t scanCode;
    std::string answerAfter;
  };
  // The expected codes equal the character masked with 0x5F. That folds 'y' (0x79) to 0x59, or 89,
  // turns '1' (0x31) into 17, and drops the top bit of keypad 217 (0xD9), which also gives 89.
  // Where the masked character is 0, the negated scan code is reported instead: space is 0x20,
  // masks to 0, and gives -57 from scan 0x39. Only 89 and 78 change the answer.
  const Case cases[] = {
      {.name = "y", .answer = "N", .key = "y", .scanCode = 89, .answerAfter = "Y"},
      {.name = "Y", .answer = "N", .key = "Y", .scanCode = 89, .answerAfter = "Y"},
      {.name = "n", .answer = "Y", .key = "n", .scanCode = 78, .answerAfter = "N"},
      {.name = "N", .answer = "N", .key = "N", .scanCode = 78, .answerAfter = "N"},
      {.name = "Enter", .answer = "N", .key = kEnter, .scanCode = 13, .answerAfter = "N"},
      {.name = "Esc", .answer = "Y", .key = kEsc, .scanCode = 27, .answerAfter = "Y"},
      {.name = "x", .answer = "N", .key = "x", .scanCode = 88, .answerAfter = "N"},
      {.name = "space masks to 0",
       .answer = "N",
       .key = kSpace,
       .scanCode = -57,
       .answerAfter = "N"},
      {.name = "digit 1",
       .answer = "N",
       .key = KeyStroke{'1', 0x02},
       .scanCode = 17,
       .answerAfter = "N"},
      {.name = "F1", .answer = "N", .key = kF1, .scanCode = -59, .answerAfter = "N"},
      {.name = "Left arrow", .answer = "N", .key = kLeft, .scanCode = -75, .answerAfter = "N"},
      {.name = "keypad 217",
       .answer = "N",
       .key = KeyStroke{217, 0},
       .scanCode = 89,
       .answerAfter = "Y"},
      {.name = "keypad 206",
       .answer = "Y",
       .key = KeyStroke{206, 0},
       .scanCode = 78,
       .answerAfter = "N"},
      {.name = "keypad 141",
       .answer = "N",
       .key = KeyStroke{141, 0},
       .scanCode = 13,
       .answerAfter = "N"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InputPc pc;
    const YesNoRun run = ask(pc, c.answer, c.key);

    EXPECT_EQ(run.scanCode, c.scanCode);
    EXPECT_EQ(run.answer, c.answerAfter);
    EXPECT_EQ(run.waiting.answerCell, c.answer);
    EXPECT_EQ(run.waiting.answerAttr, kAnswerAttr);
    EXPECT_EQ(run.waiting.cursor, std::make_pair(21, 61));

    EXPECT_EQ(pc.text(21, 1, 61), kQuestion + c.answerAfter);
    // All 61 cells carry the prompt attribute, so the answer cell has lost the highlight it had
    // during the wait.
    EXPECT_EQ(pc.attributes(21, 1, 61), repeated(kPromptAttr, 61));
    EXPECT_EQ(pc.text(21, 62, 1), " ") << "nothing is drawn past the answer cell";
    EXPECT_EQ(pc.cursor(), std::make_pair(21, 61)) << "the cursor stays on the answer cell";
  }
}

TEST(AskYesNo, ShapeWhileWaitingFollowsTheVideoModeAndTheFoundShapeComesBack) {
  struct Case {
    const char* preset;
    std::uint16_t found;
    std::uint16_t waiting;
  };
  // The waiting shape depends on the preset and not on the shape found: 0x0607 for vga and cga,
  // 0x0C0D for mda and vga-mono. A found 0x2000 has the cursor-off bit set, so those rows show
  // that a hidden cursor becomes visible for the question and is hidden again afterwards.
  const Case cases[] = {
      {.preset = "vga", .found = 0x0607, .waiting = 0x0607},
      {.preset = "vga", .found = 0x2000, .waiting = 0x0607},
      {.preset = "cga", .found = 0x0007, .waiting = 0x0607},
      {.preset = "mda", .found = 0x0B0C, .waiting = 0x0C0D},
      {.preset = "mda", .found = 0x2000, .waiting = 0x0C0D},
      {.preset = "vga-mono", .found = 0x0607, .waiting = 0x0C0D},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.preset << " " << std::hex << c.found);
    InputPc pc(c.preset);
    pc.setShape(c.found);
    const YesNoRun run = ask(pc, "N", "y");
    EXPECT_EQ(run.waiting.shape, c.waiting);
    EXPECT_EQ(pc.shape(), c.found);
    EXPECT_EQ(pc.text(21, 61, 1), "Y");
  }
}

TEST(AskYesNo, EmptyPromptPutsTheAnswerCellAtRowAndCol) {
  InputPc pc;
  // The dots make stray drawing visible: with an empty prompt, just column 30 may differ from its
  // neighbours.
  pc.fill(5, 1, 80, '.', 0x07);
  const YesNoRun run = ask(pc, "N", kEnter, "", 5, 30);
  EXPECT_EQ(run.scanCode, 13);
  EXPECT_EQ(run.waiting.cursor, std::make_pair(5, 30));
  EXPECT_EQ(pc.text(5, 28, 5), "..N..");
  EXPECT_EQ(pc.attributes(5, 29, 3), (std::vector<std::uint8_t>{0x07, kPromptAttr, 0x07}));
}

TEST(AskYesNo, ControlCodesInThePromptShowAsGlyphs) {
  InputPc pc;
  // Carriage return and bell would move the cursor or beep if written as teletype output; here
  // each must fill one cell, so four prompt bytes and the answer take five cells.
  const std::string prompt = "\x01\x0D\x07?";
  ask(pc, "N", "n", prompt, 3, 10);
  EXPECT_EQ(pc.text(3, 10, 5), prompt + "N");
}

TEST(AskYesNo, DrawsOnTheActivePage) {
  InputPc pc;
  pc.showPage(2);
  ask(pc, "N", "y", "Go? ", 1, 1);
  EXPECT_EQ(pc.text(1, 1, 5, 2), "Go? Y");
  // Page 0 must stay blank, which fails if the drawing ignores the active page.
  EXPECT_EQ(pc.text(1, 1, 5, 0), "     ");
  EXPECT_EQ(pc.cursor(2), std::make_pair(1, 5));
}

// Unlike WaitKey, AskYesNo accepts buffered keys. The test bypasses ask because that would press a
// key; with none pressed, a wait would throw KeysExhausted. The Enter left in the buffer shows
// that one call takes one key.
TEST(AskYesNo, TakesAKeyTypedAhead) {
  InputPc pc;
  ASSERT_TRUE(pc.keyboard.typeAhead({'y', 0x15}));
  ASSERT_TRUE(pc.keyboard.typeAhead({13, 0x1C}));
  std::string answer = "N";
  std::int16_t scanCode = 0;
  input::AskYesNo(pc.machine, answer, kQuestion, scanCode, 15, 15, 21, 1);
  EXPECT_EQ(scanCode, 89);
  EXPECT_EQ(answer, "Y");
  EXPECT_EQ(pc.keyboard.buffered(), 1) << "only one key is taken";
}

// With no character to overwrite, the string stays empty although 'y' is still reported as 89, and
// the answer cell in column 3 shows a blank.
TEST(AskYesNo, AnEmptyAnswerStaysEmpty) {
  InputPc pc;
  const YesNoRun run = ask(pc, "", "y", "Q ", 2, 1);
  EXPECT_EQ(run.scanCode, 89);
  EXPECT_EQ(run.answer, "");
  EXPECT_EQ(pc.text(2, 1, 3), "Q  ");
}

}  // namespace
