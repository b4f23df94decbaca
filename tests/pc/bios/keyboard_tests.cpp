#include "pc/bios/keyboard.h"

#include <gtest/gtest.h>

#include <deque>
#include <utility>
#include <vector>

#include "pc/bios/scripted_keys.h"
#include "pc/bios/speaker.h"
#include "pc/bios/timer.h"
#include "test_support/recording_sound_sink.h"

namespace {

using pc::KeyStroke;

struct KeyboardTest : ::testing::Test {
  pc::VirtualClock clock;
  pc::Machine machine{clock};
  pc::bios::ScriptedKeys script;
  pc::bios::Keyboard keyboard{machine, script};
  test_support::RecordingSoundSink sink;
  pc::bios::Timer timer{machine};
  pc::bios::Speaker speaker{machine, timer, sink};

  void SetUp() override {
    keyboard.install();
    timer.install();
    speaker.install();
  }

  // Function 0 removes the next key and waits if the buffer is empty. The result has the scan code
  // in the high byte and the character in the low byte, so {'a', 0x1E} comes back as 0x1E61.
  std::uint16_t read() {
    pc::Registers r;
    r.ax = 0x0000;
    machine.interrupt(0x16, r);
    return r.ax;
  }
  // The key waiting, or nothing.
  std::optional<std::uint16_t> poll() {
    // Function 1 reports through the zero flag: set means no key, and AX then holds nothing to
    // use. A key that is found stays in the buffer.
    pc::Registers r;
    r.ax = 0x0100;
    machine.interrupt(0x16, r);
    if (r.zero) return std::nullopt;
    return r.ax;
  }
};

TEST_F(KeyboardTest, BufferHoldsFifteenKeysInOrderAndWrapsAround) {
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 15; ++i) {
      EXPECT_TRUE(keyboard.typeAhead({static_cast<std::uint8_t>('a' + i), 0x10}));
    }
    EXPECT_FALSE(keyboard.typeAhead({'z', 0x2C})) << "a sixteenth key has no room";
    EXPECT_EQ(keyboard.buffered(), 15);
    for (int i = 0; i < 15; ++i) {
      EXPECT_EQ(poll(), 0x1000 + 'a' + i) << "a poll leaves the key where it is";
      EXPECT_EQ(read(), 0x1000 + 'a' + i);
    }
    EXPECT_EQ(keyboard.buffered(), 0);
    // Start the next round at a different place in the ring.
    keyboard.typeAhead({'x', 0x2D});
    read();
  }
  // The buffer answered every read, so the script was not touched.
  EXPECT_EQ(script.remaining(), 0u);
}

TEST_F(KeyboardTest, ASixteenthKeyIsDroppedWithAShortBeepAndTheBufferKeepsItsKeys) {
  for (int i = 0; i < 15; ++i) keyboard.typeAhead({static_cast<std::uint8_t>('a' + i), 0x10});
  EXPECT_TRUE(sink.tones().empty());
  EXPECT_FALSE(keyboard.typeAhead({'z', 0x2C}));
  ASSERT_EQ(sink.tones().size(), 1u);
  EXPECT_EQ(sink.tones()[0].divisor, pc::bios::Keyboard::kFullBeepDivisor);
  EXPECT_EQ(sink.tones()[0].duration, pc::bios::Keyboard::kFullBeepLength);
  EXPECT_FALSE(speaker.sounding());
  // The low two bits of port 0x61 are the timer gate and the speaker data line; both must be clear
  // for silence.
  EXPECT_EQ(machine.in8(0x61) & 0x03, 0) << "the speaker is off again";
  for (int i = 0; i < 15; ++i) EXPECT_EQ(read(), 0x1000 + 'a' + i);
}

// The keyboard interrupt falls at every request, one key each: a key typed
// ahead enters at the request after the one that took the key before it.
TEST_F(KeyboardTest, KeysTypedAheadEnterOnePerRequestAfterTheKeyBeforeThem) {
  using pc::bios::Typed;
  script.push({'a', 0x1E});
  script.push({'b', 0x30}, Typed::Ahead);
  script.push({'c', 0x2E}, Typed::Ahead);
  script.push({'d', 0x20});
  pc::Registers unrelated;
  machine.interrupt(0x21, unrelated);
  EXPECT_EQ(keyboard.buffered(), 0) << "b waits for a to be taken";
  EXPECT_EQ(read(), 0x1E61);
  // The first request lets b in because a has been taken, the second lets c in, and the third adds
  // nothing because d was not pushed as Ahead. That gives counts of 1, 2 and 2, and d arrives with
  // the last read.
  for (int expected : {1, 2, 2}) {
    machine.interrupt(0x10, unrelated);
    EXPECT_EQ(keyboard.buffered(), expected) << "d is pressed only when the program waits";
  }
  EXPECT_EQ(read(), 0x3062);
  EXPECT_EQ(read(), 0x2E63);
  EXPECT_EQ(read(), 0x2064);
}

// A key source that may pay for each look is told when the program is about
// to look at the keyboard itself, where no key may be left for later.
TEST(KeyboardMoments, OnlyKeyboardRequestsAskForAKeyAtOnce) {
  struct Recording final : pc::KeySource {
    std::vector<pc::TypingMoment> moments;
    std::optional<KeyStroke> keyTypedMeanwhile(pc::TypingMoment moment) override {
      moments.push_back(moment);
      return std::nullopt;
    }
    KeyStroke waitForKey() override { return {13, 0x1C}; }
    std::optional<KeyStroke> keyAfterEmptyPoll() override { return std::nullopt; }
  } source;
  pc::VirtualClock clock;
  pc::Machine machine{clock};
  pc::bios::Keyboard keyboard{machine, source};
  keyboard.install();
  for (const std::uint8_t number : std::initializer_list<std::uint8_t>{0x10, 0x16, 0x21, 0x08}) {
    pc::Registers r;
    machine.interrupt(number, r);
  }
  using pc::TypingMoment;
  EXPECT_EQ(source.moments,
            (std::vector<TypingMoment>{TypingMoment::Request, TypingMoment::KeyboardRequest,
                                       TypingMoment::Request, TypingMoment::Request}));
}

TEST_F(KeyboardTest, ScriptedKeysArrivePressedOnlyWhenTheProgramWaits) {
  script.push({'1', 0x02});
  script.push({'2', 0x03});
  script.push({'3', 0x04});
  keyboard.typeAhead({'t', 0x14});

  EXPECT_EQ(poll(), 0x1474) << "a typed-ahead key is there";
  EXPECT_EQ(script.remaining(), 3u);
  EXPECT_EQ(read(), 0x1474);
  // The order matters here: the poll reports an empty buffer first, and then the source supplies
  // '1', which lands in the buffer. The script therefore drops from 3 to 2 although the program
  // has seen no key.
  EXPECT_EQ(poll(), std::nullopt) << "the empty poll itself sees nothing";
  EXPECT_EQ(script.remaining(), 2u);
  EXPECT_EQ(poll(), 0x0231) << "the key pressed after it waits for the next poll";
  EXPECT_EQ(read(), 0x0231);
  EXPECT_EQ(read(), 0x0332) << "a read with an empty buffer waits for the next key";
  EXPECT_EQ(keyboard.buffered(), 0);
  EXPECT_EQ(script.remaining(), 1u);
}

TEST_F(KeyboardTest, ReadWithAnExhaustedScriptEndsTheWait) {
  // The exception has to travel out through machine.interrupt to the caller, otherwise a program
  // waiting on a finished script would hang.
  EXPECT_THROW(read(), pc::bios::KeysExhausted);
}

TEST_F(KeyboardTest, FunctionZeroSkipsEnhancedKeysAndShowsGreyKeysAsKeypadKeys) {
  struct Case {
    KeyStroke pressed;
    std::optional<std::uint16_t> seen;
  };
  const Case cases[] = {
      {.pressed = {0x00, 0x85}, .seen = std::nullopt},  // F11
      {.pressed = {0x00, 0x86}, .seen = std::nullopt},  // F12
      {.pressed = {0xF0, 0x01}, .seen = std::nullopt},  // Alt+Esc
      {.pressed = {0x00, 0x97}, .seen = std::nullopt},  // Alt+grey Home
      {.pressed = {0xE0, 0x4B}, .seen = 0x4B00},        // grey Left
      {.pressed = {0xE0, 0x48}, .seen = 0x4800},        // grey Up
      {.pressed = {0x00, 0x84}, .seen = 0x8400},        // Ctrl+PgUp is the highest plain scan code
      {.pressed = {0xE0, 0x00}, .seen = 0x00E0},        // Alt+2,2,4 on the keypad is a character
      {.pressed = {0x82, 0x00}, .seen = 0x0082},        // Alt+1,3,0 on the keypad
      {.pressed = {0xF0, 0x00}, .seen = 0x00F0},        // Alt+2,4,0 on the keypad
      {.pressed = {0xFF, 0x00}, .seen = 0x00FF},        // Alt+2,5,5 on the keypad
      {.pressed = {0x00, 0x3B}, .seen = 0x3B00},        // F1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << std::hex << int(c.pressed.scan) << ":" << int(c.pressed.character));
    // Through the buffer, then pressed while the program waits.
    keyboard.typeAhead(c.pressed);
    keyboard.typeAhead({'.', 0x34});
    EXPECT_EQ(read(), c.seen.value_or(0x342E));
    if (c.seen) {
      EXPECT_EQ(read(), 0x342E);
    }
    script.push(c.pressed);
    script.push({'.', 0x34});
    EXPECT_EQ(read(), c.seen.value_or(0x342E));
    if (c.seen) {
      EXPECT_EQ(read(), 0x342E);
    }
    EXPECT_EQ(script.remaining(), 0u);
  }
}

TEST_F(KeyboardTest, PollDropsEnhancedKeysAtTheFrontOfTheBuffer) {
  // F11 is an enhanced key, so the poll removes it, finds the buffer empty and reports nothing;
  // 'y' enters after that and is seen by the second poll.
  keyboard.typeAhead({0x00, 0x85});
  script.push({'y', 0x15});
  EXPECT_EQ(poll(), std::nullopt);
  EXPECT_EQ(keyboard.buffered(), 1) << "F11 is gone, the key pressed after the poll waits";
  EXPECT_EQ(poll(), 0x1579);
}

}  // namespace

// A poll that finds nothing tells the source whether the program has done
// anything since its last such poll: a loop of nothing but polls may wait
// for a key, one that works between polls (another request, a look at a
// port, the timer's count among them) must not.
TEST(KeyboardPolls, OnlyALoopOfNothingButPollsIsIdle) {
  struct Polls final : pc::KeySource {
    std::vector<bool> idle;  // per empty poll
    std::optional<KeyStroke> pressNext;
    KeyStroke waitForKey() override { return {13, 0x1C}; }
    std::optional<KeyStroke> keyAfterEmptyPoll() override { return answer(false); }
    std::optional<KeyStroke> keyAfterIdlePoll() override { return answer(true); }
    std::optional<KeyStroke> answer(bool wasIdle) {
      idle.push_back(wasIdle);
      return std::exchange(pressNext, std::nullopt);
    }
  };
  enum class Between { Nothing, VideoRequest, TimerRead, SpeakerWrite, Halt, KeyPressed };
  struct Case {
    const char* name;
    Between between;
    bool idle;
  };
  for (const Case& c : {Case{"nothing", Between::Nothing, true},
                        Case{"a video request", Between::VideoRequest, false},
                        Case{"a read of the timer", Between::TimerRead, false},
                        Case{"a write to the speaker's port", Between::SpeakerWrite, false},
                        Case{"a halt until the timer ticks", Between::Halt, false},
                        Case{"a key pressed and read", Between::KeyPressed, false}}) {
    SCOPED_TRACE(c.name);
    pc::VirtualClock clock;
    pc::Machine machine{clock};
    Polls source;
    pc::bios::Keyboard keyboard{machine, source};
    pc::bios::Timer timer{machine};
    keyboard.install();
    timer.install();
    const auto request = [&machine](std::uint8_t number, std::uint16_t ax) {
      pc::Registers r;
      r.ax = ax;
      machine.interrupt(number, r);
      return r;
    };
    request(0x16, 0x0100);  // the first poll: nothing before it to judge
    switch (c.between) {
      case Between::Nothing:
        break;
      case Between::VideoRequest:
        request(0x10, 0x0F00);
        break;
      case Between::TimerRead:
        machine.out8(0x43, 0x00);
        machine.in8(0x40);
        machine.in8(0x40);
        break;
      case Between::SpeakerWrite:
        machine.out8(0x61, 0x00);
        break;
      case Between::Halt:
        machine.halt();
        break;
      case Between::KeyPressed:
        source.pressNext = KeyStroke{'y', 0x15};
        request(0x16, 0x0100);  // empty: the key is pressed right after it
        ASSERT_FALSE(request(0x16, 0x0100).zero);
        request(0x16, 0x0000);
        break;
    }
    request(0x16, 0x0100);
    ASSERT_GE(source.idle.size(), 2u);
    EXPECT_FALSE(source.idle.front());
    EXPECT_EQ(source.idle.back(), c.idle);
    // And the poll after it, with nothing between, is idle in every case.
    request(0x16, 0x0100);
    EXPECT_TRUE(source.idle.back());
  }
}
