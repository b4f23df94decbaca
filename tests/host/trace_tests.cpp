/*
 * Runs interrupts on a simulated PC with a Trace attached as observer and compares the lines it
 * writes. Handlers installed with setVector play the part of DOS, so each test decides what a
 * request returns, or whether it returns at all. Tones go to the Trace directly, which also hands
 * them to a recorder.
 */
#include "host/trace.h"

#include <gtest/gtest.h>

#include <sstream>

#include "pc/clock.h"
#include "test_support/recording_sound_sink.h"

namespace host {
namespace {

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

bool has(const std::string& line, const std::string& part) {
  return line.find(part) != std::string::npos;
}

struct TraceTest : ::testing::Test {
  // The declaration order matters: machine and trace are built from the members above them, and
  // trace is destroyed before the stream and recorder it was given.
  pc::VirtualClock clock;
  pc::Machine machine{clock};
  test_support::RecordingSoundSink recorder;
  std::ostringstream out;
  Trace trace{out, clock, recorder};

  TraceTest() { machine.addObserver(trace); }
};

TEST_F(TraceTest, OneLinePerRequestWithRegistersAndNames) {
  machine.setVector(0x21, pc::makeVector([](pc::Registers& r) {
                      r.ax = 5;
                      r.carry = false;
                    }));
  std::string name = "A:FK.COM";
  // DOS file names end in a zero byte, which the trace must leave out of the quoted name.
  name.push_back('\0');
  pc::Registers r;
  r.ax = 0x3D00;
  r.dsDx = std::span(reinterpret_cast<std::uint8_t*>(name.data()), name.size());
  machine.interrupt(0x21, r);
  trace.finish();

  const auto l = lines(out.str());
  ASSERT_EQ(l.size(), 1u);
  EXPECT_TRUE(has(l[0], "000001 0.000000 INT 21 open file | in AX=3D00 ")) << l[0];
  EXPECT_TRUE(has(l[0], "name \"A:FK.COM\" | out AX=0005 ")) << l[0];
}

TEST_F(TraceTest, DataIsTextOrHexAndCut) {
  machine.setVector(0x21, pc::makeVector([](pc::Registers& r) {
                      if (r.ah() == 0x3F) {
                        // Fills 4 of the 100 bytes asked for; the trace must show the count
                        // returned in AX, not the one in CX.
                        for (std::size_t i = 0; i < 4; ++i)
                          r.dsDx[i] = static_cast<std::uint8_t>(i);
                        r.ax = 4;
                      }
                    }));
  std::vector<std::uint8_t> buffer(100, 'x');
  pc::Registers write;
  write.ax = 0x4000;
  write.cx = 100;
  write.dsDx = buffer;
  machine.interrupt(0x21, write);
  pc::Registers read;
  read.ax = 0x3F00;
  read.cx = 100;
  read.dsDx = buffer;
  machine.interrupt(0x21, read);

  const auto l = lines(out.str());
  ASSERT_EQ(l.size(), 2u);
  // The text is cut after 48 characters, with the full length of 100 behind it.
  EXPECT_TRUE(has(l[0], "data \"" + std::string(48, 'x') + "\"... (100 bytes)")) << l[0];
  EXPECT_TRUE(has(l[1], "data hex 00 01 02 03")) << l[1];
}

TEST_F(TraceTest, NestedAndUnfinishedRequests) {
  // DOS calls the critical-error handler, then a terminate never returns.
  machine.setVector(0x24, pc::makeVector([](pc::Registers& r) { r.ax = 3; }));
  machine.setVector(0x21, pc::makeVector([this](pc::Registers& r) {
                      // The exception leaves the handler without an answer, as a terminate does,
                      // so the request stays open until finish writes it.
                      if (r.ah() == 0x4C) throw 42;
                      pc::Registers critical;
                      machine.interrupt(0x24, critical);
                    }));
  pc::Registers open;
  open.ax = 0x3D00;
  machine.interrupt(0x21, open);
  pc::Registers end;
  end.ax = 0x4C03;
  EXPECT_THROW(machine.interrupt(0x21, end), int);
  trace.finish();

  const auto l = lines(out.str());
  ASSERT_EQ(l.size(), 3u);
  // Numbers are given on entry but lines are written on return, so the inner request 2 comes
  // before request 1, indented by two more blanks.
  EXPECT_TRUE(has(l[0], "000002 0.000000   INT 24 critical error")) << l[0];
  EXPECT_TRUE(has(l[1], "000001 0.000000 INT 21 open file")) << l[1];
  EXPECT_TRUE(has(l[2], "000003 0.000000 INT 21 terminate | in AX=4C03")) << l[2];
  EXPECT_TRUE(has(l[2], "| did not return")) << l[2];
}

TEST_F(TraceTest, TonesAreLoggedAndPassedOn) {
  clock.waitUntil(std::chrono::milliseconds(10));
  trace.toneStarted(1355, clock.now());
  const pc::Tone tone{1355, std::chrono::microseconds(17182)};
  // The clock still stands at 10 ms, so the end is passed as 27.182 ms; the line carries the start
  // time.
  trace.toneEnded(tone, clock.now() + tone.duration);
  const auto l = lines(out.str());
  ASSERT_EQ(l.size(), 1u);
  // The timer runs at 1193182 Hz, and 1193182 / 1355 is about 880.6.
  EXPECT_EQ(l[0], "000001 0.010000 TONE 880.6 Hz divisor 1355 for 17.182 ms");
  ASSERT_EQ(recorder.tones().size(), 1u);
  EXPECT_EQ(recorder.tones()[0].divisor, 1355u);
}

}  // namespace
}  // namespace host
