#include "host/terminal/terminal_keys.h"

#include <gtest/gtest.h>

#include <deque>
#include <stdexcept>
#include <utility>
#include <vector>

#include "pc/bios/keyboard.h"
#include "pc/machine.h"

// The terminal's keys as the BIOS takes them, on a terminal whose bytes
// arrive at chosen moments of a clock of the test's own.
namespace {

using namespace std::chrono_literals;
using host::terminal::KeyBytes;
using host::terminal::KeyDecoder;
using host::terminal::TerminalKeys;
using host::terminal::Tty;

// Bytes that arrive at given times; waiting moves the time on, to the next
// arrival or to the end of the wait, and never sleeps.
class TimedBytes final : public KeyBytes {
 public:
  explicit TimedBytes(Clock::time_point& now) : now_(now) {}

  void arrive(Clock::duration after, std::string bytes) {
    arrivals_.push_back({now_ + after, std::move(bytes)});
  }

  std::string readAvailable() override {
    std::string bytes;
    while (!arrivals_.empty() && arrivals_.front().first <= now_) {
      bytes += arrivals_.front().second;
      arrivals_.pop_front();
    }
    return bytes;
  }
  Tty::Wake waitReadable(std::optional<std::chrono::milliseconds> limit) override {
    waits.push_back(limit);
    const bool arrives = !arrivals_.empty() && (!limit || arrivals_.front().first <= now_ + *limit);
    if (arrives) {
      now_ = std::max(now_, arrivals_.front().first);
      return Tty::Wake::Input;
    }
    if (!limit) throw std::logic_error("waited for a key that never comes");
    now_ += *limit;
    return Tty::Wake::Timeout;
  }
  bool hungUp() override { return false; }
  Clock::time_point now() override { return now_; }

  // Every wait's limit, in turn.
  std::vector<std::optional<std::chrono::milliseconds>> waits;

 private:
  Clock::time_point& now_;
  std::deque<std::pair<Clock::time_point, std::string>> arrivals_;
};

struct TerminalKeysTest : ::testing::Test {
  KeyBytes::Clock::time_point now{};
  TimedBytes* bytes = nullptr;
  int frames = 0;  // the screen drawn, as the session draws before a wait
  TerminalKeys keys{[this] {
                      auto owned = std::make_unique<TimedBytes>(now);
                      bytes = owned.get();
                      return owned;
                    }(),
                    KeyDecoder(), [this] { ++frames; }, [] { return true; }};
  pc::VirtualClock clock;
  pc::Machine machine{clock};
  pc::bios::Keyboard keyboard{machine, keys};

  void SetUp() override { keyboard.install(); }

  pc::Registers request(std::uint16_t ax, std::uint8_t number = 0x16) {
    pc::Registers r;
    r.ax = ax;
    machine.interrupt(number, r);
    return r;
  }
  // A key wait as the installer makes it: the keys typed before are thrown
  // away, then one is read.
  std::uint16_t drainThenRead() {
    while (!request(0x0100).zero) request(0x0000);
    return request(0x0000).ax;
  }
};

// A lone Esc stays in the decoder for its Esc delay, since it may begin a
// sequence. Typed in the last moments before a prompt, it is a key typed
// before the prompt all the same, and the drain takes it.
TEST_F(TerminalKeysTest, AnEscHeldByTheDecoderWhenAPromptDrainsIsDrained) {
  bytes->arrive(0ms, "\x1b");
  bytes->arrive(KeyDecoder::kEscapeDelay + 200ms, "x");
  now += 1ms;  // the program reaches the prompt while the Esc is held
  EXPECT_EQ(drainThenRead(), 0x2D78) << "the prompt is answered by the key typed after it";
}

// The wait is no longer than the Esc delay and ends as soon as the rest of
// a sequence arrives: the sequence is one key, drained whole.
TEST_F(TerminalKeysTest, ASequenceCompletedWithinTheDelayIsDrainedAsOneKey) {
  bytes->arrive(0ms, "\x1b");
  bytes->arrive(5ms, "[A");
  bytes->arrive(300ms, "\r");
  const auto start = now;
  EXPECT_EQ(drainThenRead(), 0x1C0D);
  EXPECT_LT(now - start, 300ms + KeyDecoder::kEscapeDelay);
}

// Read at once by the program, a held Esc is still Esc.
TEST_F(TerminalKeysTest, AHeldEscReadWithoutADrainIsEsc) {
  bytes->arrive(0ms, "\x1b");
  EXPECT_EQ(request(0x0000).ax, 0x011B);
}

// "Press a key to continue..." polls and does nothing else. The first poll
// after the message finds nothing and draws nothing, as the request after it
// follows at once; the next is a loop of nothing but polls, which draws and
// sleeps until the key, however long that takes, and the poll after it finds
// the key.
TEST_F(TerminalKeysTest, ALoopOfNothingButPollsSleepsUntilTheKey) {
  bytes->arrive(30s, "x");
  EXPECT_TRUE(request(0x0100).zero);
  EXPECT_EQ(frames, 0);
  EXPECT_TRUE(bytes->waits.empty());
  EXPECT_TRUE(request(0x0100).zero);
  EXPECT_EQ(frames, 1);
  ASSERT_EQ(bytes->waits.size(), 1u);
  EXPECT_EQ(bytes->waits[0], std::nullopt) << "a wait without end, as for a read";
  EXPECT_FALSE(request(0x0100).zero);
  EXPECT_EQ(request(0x0000).ax, 0x2D78);
}

// A loop that works between polls (here a video request each time, as a
// wait with a timeout reads the clock) sleeps a little at each poll, so that
// its own work still goes on.
TEST_F(TerminalKeysTest, ALoopThatWorksBetweenPollsSleepsAtMostAMomentAtATime) {
  bytes->arrive(30s, "x");
  for (int poll = 0; poll < 3; ++poll) {
    EXPECT_TRUE(request(0x0100).zero);
    request(0x0F00, 0x10);
  }
  ASSERT_EQ(bytes->waits.size(), 2u) << "the first poll of the loop does not sleep";
  for (const auto& limit : bytes->waits) EXPECT_EQ(limit, TerminalKeys::kPollSleep);
  EXPECT_EQ(frames, 2);
}

}  // namespace
