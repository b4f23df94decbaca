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
  const Case cases[] = {
      {"Esc", {27, 0x01}, 27},
      {"Enter", {13, 0x1C}, 13},
      {"Ctrl+C", {3, 0x2E}, 3},
      {"Left arrow", {0, 0x4B}, -75},
      {"F1", {0, 0x3B}, -59},
      {"Alt+R", {0, 0x13}, -19},
      {"Alt and keypad 130", {130, 0x00}, 130},
      {"Alt and keypad 255", {255, 0x00}, 255},
      {"both codes zero", {0, 0x00}, 0},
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
  script.push({0, 0x4D});
  EXPECT_EQ(input::WaitKey(machine), -77);
  EXPECT_EQ(keyboard.buffered(), 0);
}

}  // namespace
