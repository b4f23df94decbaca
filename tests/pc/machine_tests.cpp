/*
 * Drives a pc::Machine built on a virtual clock, and pc::Memory by itself, through their public
 * calls. The memory tests compare what was written with what reads back, where an address without
 * memory gives 0xFF. The machine tests pass one Registers object through interrupt(), so that a
 * handler's changes come back to the test in that object, and observers log the request before the
 * handler and the answer after it. Each test builds its own objects, so none depends on another's
 * order.
 */
#include <gtest/gtest.h>

#include "pc/machine.h"

namespace {

TEST(Memory, OnlyTheBiosDataAreaAndVideoMemoryExist) {
  pc::VirtualClock clock;
  pc::Machine machine(clock);
  struct Case {
    std::uint16_t segment, offset;
    bool exists;
  };
  // The cases sit on both sides of each area's edges. A linear address is segment * 16 + offset:
  // 0040:00FF is 0x4FF, the last byte of the BIOS data area, and BFFF:000F is 0xBFFFF, the last of
  // video memory. FFFF:0010 is 0x100000, which wraps to address 0, where nothing exists.
  for (const Case& c :
       {Case{0x0040, 0x0000, true}, Case{0x0040, 0x00FF, true}, Case{0x0040, 0x0100, false},
        Case{0x0000, 0x0000, false}, Case{0xB000, 0x0000, true}, Case{0xB800, 0x7FFF, true},
        Case{0xBFFF, 0x000F, true}, Case{0xC000, 0x0000, false}, Case{0xFFFF, 0x0010, false}}) {
    machine.write8(c.segment, c.offset, 0x12);
    EXPECT_EQ(machine.read8(c.segment, c.offset), c.exists ? 0x12 : 0xFF)
        << std::hex << c.segment << ":" << c.offset;
  }
}

TEST(Memory, WordsAreLittleEndianAndAliasAcrossSegments) {
  pc::VirtualClock clock;
  pc::Machine machine(clock);
  // B800:0010 is linear 0xB8010, the same byte as B801:0000; its high byte at 0xB8011 is also
  // B000:8011.
  machine.write16(0xB800, 0x0010, 0x7041);
  EXPECT_EQ(machine.read8(0xB801, 0x0000), 0x41);
  EXPECT_EQ(machine.read8(0xB000, 0x8011), 0x70);
  // Half of this word lies past the video memory.
  machine.write16(0xBFFF, 0x000F, 0x1234);
  // The low byte 0x34 was stored at 0xBFFFF; the high byte went to 0xC0000, where nothing keeps
  // it, and reads back as 0xFF.
  EXPECT_EQ(machine.read16(0xBFFF, 0x000F), 0xFF34);
}

// A fill is the same as writing the words one by one, wherever it falls:
// inside an area, over an area's end into open bus, around the end of its
// segment, and past 1 MiB where addresses wrap to the bottom.
TEST(Memory, FillWritesWhatWordByWordWritesWouldAndNothingElse) {
  struct Case {
    std::uint16_t segment, offset;
    std::uint32_t count;
    std::uint16_t value;
  };
  // BFFF:0008 puts four words inside video memory and four beyond it. B800:FFFC puts two words in
  // open bus, then its offset wraps and two land at B800:0000. FFFF:03F0 wraps to 0x3E0 and ends
  // just below the BIOS data area, while FFFF:0410 wraps to 0x400, inside it. A count of zero must
  // change nothing.
  for (const Case& c : {Case{0xB800, 0x0000, 0x4000, 0x0720}, Case{0xB000, 0x0001, 7, 0x1234},
                        Case{0xBFFF, 0x0008, 8, 0x0741}, Case{0xB800, 0xFFFC, 4, 0x7020},
                        Case{0x0040, 0x00F0, 16, 0xABCD}, Case{0xFFFF, 0x03F0, 16, 0x5A5A},
                        Case{0xFFFF, 0x0410, 8, 0x0102}, Case{0xB800, 0x0000, 0, 0x9999}}) {
    SCOPED_TRACE(::testing::Message()
                 << std::hex << c.segment << ":" << c.offset << " x" << c.count);
    pc::Memory filled;
    pc::Memory written;
    // Both memories start with the same varied bytes, so a stray write by the fill shows up as a
    // difference.
    for (std::uint32_t at = 0; at < 0x100000; ++at) {
      filled.writeLinear(at, static_cast<std::uint8_t>(at * 7));
      written.writeLinear(at, static_cast<std::uint8_t>(at * 7));
    }
    filled.fill16(c.segment, c.offset, c.count, c.value);
    for (std::uint32_t word = 0; word < c.count; ++word) {
      // The cast wraps the offset within its segment: 0xFFFC + 2 * 2 becomes 0, not 0x10000.
      written.write16(c.segment, static_cast<std::uint16_t>(c.offset + 2 * word), c.value);
    }
    // Counting the differences gives one failure per case instead of up to a million.
    std::uint32_t differ = 0;
    for (std::uint32_t at = 0; at < 0x100000; ++at) {
      if (filled.readLinear(at) != written.readLinear(at)) ++differ;
    }
    EXPECT_EQ(differ, 0u);
  }
}

TEST(Machine, UnmappedPortsReadOpenBus) {
  pc::VirtualClock clock;
  pc::Machine machine(clock);
  EXPECT_EQ(machine.in8(0x3DA), 0xFF);
  std::uint8_t written = 0;
  machine.mapPort(
      0x61, [] { return std::uint8_t{0x30}; }, [&](std::uint8_t v) { written = v; });
  machine.out8(0x61, 3);
  EXPECT_EQ(written, 3);
  // The port's reader answers, not the last value written: 3 went to the writer alone.
  EXPECT_EQ(machine.in8(0x61), 0x30);
}

TEST(Machine, HookedVectorChainsToTheSavedOne) {
  pc::VirtualClock clock;
  pc::Machine machine(clock);
  std::vector<int> calls;
  machine.setVector(0x21, pc::makeVector([&](pc::Registers& r) {
                      calls.push_back(1);
                      r.setAl(0x42);
                    }));
  const pc::Vector saved = machine.vector(0x21);
  // The hook holds the saved vector by value and passes on the same registers, so the AL set by
  // the first handler reaches the caller.
  machine.setVector(0x21, pc::makeVector([&, saved](pc::Registers& r) {
                      calls.push_back(2);
                      (*saved)(r);
                    }));
  pc::Registers r;
  machine.interrupt(0x21, r);
  EXPECT_EQ(calls, (std::vector<int>{2, 1}));
  EXPECT_EQ(r.al(), 0x42);
  machine.setVector(0x21, saved);
  EXPECT_EQ(machine.vector(0x21), saved);
}

TEST(Machine, EmptyVectorIsAnIret) {
  pc::VirtualClock clock;
  pc::Machine machine(clock);
  pc::Registers r;
  r.ax = 0x1234;
  machine.interrupt(0x60, r);
  EXPECT_EQ(r.ax, 0x1234);
}

// Logs a request as n and its answer as n + 1000; n is at most 255, so one list shows both kinds
// and their order.
class Recorder : public pc::InterruptObserver {
 public:
  void requested(std::uint8_t n, const pc::Registers&) override { log.push_back(n); }
  void answered(std::uint8_t n, const pc::Registers& in, const pc::Registers& out) override {
    log.push_back(n + 1000);
    lastIn = in.ax;
    lastOut = out.ax;
  }
  std::vector<int> log;
  std::uint16_t lastIn = 0, lastOut = 0;
};

TEST(Machine, ObserversSeeRegistersInAndOut) {
  pc::VirtualClock clock;
  pc::Machine machine(clock);
  Recorder recorder;
  machine.addObserver(recorder);
  machine.setVector(0x10, pc::makeVector([](pc::Registers& r) { r.ax = 0x5003; }));
  pc::Registers r;
  r.ax = 0x0F00;
  machine.interrupt(0x10, r);
  EXPECT_EQ(recorder.log, (std::vector<int>{0x10, 0x10 + 1000}));
  EXPECT_EQ(recorder.lastIn, 0x0F00);
  EXPECT_EQ(recorder.lastOut, 0x5003);
}

// A gate that ends a request by throwing; a trace added after it must still
// have seen that request.
struct ThrowingGate : pc::InterruptObserver {
  void requested(std::uint8_t, const pc::Registers&) override { throw 1; }
  void answered(std::uint8_t, const pc::Registers&, const pc::Registers&) override {}
  bool watchesAnswers() const override { return false; }
};

TEST(Machine, ObserversOfAnswersSeeARequestBeforeAGateEndsIt) {
  pc::VirtualClock clock;
  pc::Machine machine(clock);
  ThrowingGate gate;
  Recorder recorder;
  machine.addObserver(gate);
  machine.addObserver(recorder);
  pc::Registers r;
  EXPECT_THROW(machine.interrupt(0x21, r), int);
  // The recorder was added second, yet it logs the request before the gate throws. No 0x21 + 1000
  // follows, because the request was never answered.
  EXPECT_EQ(recorder.log, (std::vector<int>{0x21}));
}

TEST(Registers, ByteAccessors) {
  pc::Registers r;
  r.ax = 0x1234;
  EXPECT_EQ(r.ah(), 0x12);
  EXPECT_EQ(r.al(), 0x34);
  r.setAh(0xAB);
  r.setDl(0x07);
  EXPECT_EQ(r.ax, 0xAB34);
  EXPECT_EQ(r.dx, 0x0007);
}

TEST(VirtualClock, WaitingMovesTimeWithoutSleeping) {
  pc::VirtualClock clock;
  clock.waitUntil(std::chrono::milliseconds(17));
  // A moment already past leaves the clock where it is, so time stays at 17 ms.
  clock.waitUntil(std::chrono::milliseconds(5));
  EXPECT_EQ(clock.now(), std::chrono::milliseconds(17));
}

}  // namespace

namespace {

TEST(Machine, HandlerThatReplacesItsOwnVectorRunsToItsEnd) {
  pc::VirtualClock clock;
  pc::Machine machine(clock);
  // The handler's captured state lives in the vector it replaces; it must
  // stay valid until the handler returns (AddressSanitizer sees a fault).
  auto state = std::make_shared<std::vector<int>>(1000, 7);
  machine.setVector(0x21, pc::makeVector([&machine, state](pc::Registers& r) {
                      machine.setVector(0x21,
                                        pc::makeVector([](pc::Registers& inner) { inner.ax = 2; }));
                      r.ax = static_cast<std::uint16_t>(state->back());
                    }));
  // Drops the test's own reference, so that the vector's handler alone keeps the state alive.
  state.reset();
  pc::Registers r;
  machine.interrupt(0x21, r);
  EXPECT_EQ(r.ax, 7);
  machine.interrupt(0x21, r);
  EXPECT_EQ(r.ax, 2);
}

}  // namespace
