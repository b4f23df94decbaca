/*
 * Runs input::WaitKey against an emulated PC to pin down the key codes it returns and its handling
 * of a filled keyboard buffer. Keys reach it by two routes: typeAhead puts them in the buffer
 * beforehand, while script.push queues them for the moment the program waits. The keyboard must be
 * installed first.
 */
#include "input/key_wait.h"

#include <gtest/gtest.h>

#include "pc/bios/keyboard.h"
#include "pc/bios/scripted_keys.h"

namespace {

using pc::KeyStroke;

struct KeyWaitTest : ::testing::Test {
  pc::VirtualClock clock;
  pc::Machine machine{clock};
  pc::bios::ScriptedKeys script;
  pc::bios::Keyboard keyboard{machine, script};

  void SetUp() override { keyboard.install(); }
};

TEST_F(KeyWaitTest, ReportsEachKeyInTheKeyCodeForm) {
  struct Case {
    const char* name;
    KeyStroke key;
    input::KeyCode expected;
  };
  // A nonzero character is returned as it stands, while a zero character gives the negated scan
  // code: Left has scan 0x4B, which is 75, so the result is -75.
  const Case cases[] = {
      {.name = "Esc", .key = {27, 0x01}, .expected = 27},
      {.name = "Enter", .key = {13, 0x1C}, .expected = 13},
      {.name = "Ctrl+C", .key = {3, 0x2E}, .expected = 3},
      {.name = "Left arrow", .key = {0, 0x4B}, .expected = -75},
      {.name = "F1", .key = {0, 0x3B}, .expected = -59},
      {.name = "Alt+R", .key = {0, 0x13}, .expected = -19},
      {.name = "Alt and keypad 130", .key = {130, 0x00}, .expected = 130},
      {.name = "Alt and keypad 255", .key = {255, 0x00}, .expected = 255},
      {.name = "both codes zero", .key = {0, 0x00}, .expected = 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    script.push(c.key);
    EXPECT_EQ(input::WaitKey(machine), c.expected);
    EXPECT_EQ(script.remaining(), 0u);
  }
}

TEST_F(KeyWaitTest, KeysTypedBeforeTheCallNeverAnswerIt) {
  for (const KeyStroke early : {KeyStroke{'y', 0x15}, KeyStroke{13, 0x1C}, KeyStroke{27, 0x01}}) {
    ASSERT_TRUE(keyboard.typeAhead(early));
  }
  script.push({'n', 0x31});
  EXPECT_EQ(input::WaitKey(machine), 'n');
  EXPECT_EQ(keyboard.buffered(), 0);
  EXPECT_EQ(script.remaining(), 0u);
}

TEST_F(KeyWaitTest, AFullBufferIsDrainedToo) {
  for (int i = 0; i < pc::bios::Keyboard::kCapacity; ++i) {
    ASSERT_TRUE(keyboard.typeAhead({static_cast<std::uint8_t>('a' + i), 0x1E}));
  }
  // Right has scan 0x4D and yields -77, which none of the buffered letters could produce.
  script.push({0, 0x4D});
  EXPECT_EQ(input::WaitKey(machine), -77);
  EXPECT_EQ(keyboard.buffered(), 0);
}

}  // namespace
