/*
 * Checks that waits and empty polls draw from one shared queue in order, with pushed keys
 * following the initial ones, and that both throw KeysExhausted once it is empty.
 */
#include "pc/bios/scripted_keys.h"

#include <gtest/gtest.h>

namespace {

using pc::KeyStroke;

TEST(ScriptedKeys, EachWaitTakesTheNextKeyThenTheScriptRunsOut) {
  pc::bios::ScriptedKeys keys{{'a', 0x1E}, {0, 0x4B}};
  keys.push({13, 0x1C});
  EXPECT_EQ(keys.remaining(), 3u);
  EXPECT_EQ(keys.waitForKey(), (KeyStroke{'a', 0x1E}));
  EXPECT_EQ(keys.keyAfterEmptyPoll(), (KeyStroke{0, 0x4B}));
  EXPECT_EQ(keys.waitForKey(), (KeyStroke{13, 0x1C}));
  EXPECT_EQ(keys.remaining(), 0u);
  EXPECT_THROW(keys.waitForKey(), pc::bios::KeysExhausted);
  EXPECT_THROW(keys.keyAfterEmptyPoll(), pc::bios::KeysExhausted);
}

}  // namespace
