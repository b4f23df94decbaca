/*
 * Raises a real SIGTERM and checks that a SignalGate observing the machine turns it into one
 * Interrupted exception in place of the next interrupt, while requests before and after are
 * served.
 */
#include "host/signal_gate.h"

#include <gtest/gtest.h>

#include <csignal>

#include "host/signals/interrupted.h"
#include "pc/clock.h"

namespace host {
namespace {

TEST(SignalGate, ASignalEndsTheRunAtTheNextRequestOnce) {
  pc::VirtualClock clock;
  pc::Machine machine(clock);
  SignalGate gate;
  machine.addObserver(gate);
  int served = 0;
  machine.setVector(0x21, pc::makeVector([&](pc::Registers&) { ++served; }));

  pc::Registers r;
  machine.interrupt(0x21, r);
  EXPECT_EQ(served, 1);

  std::raise(SIGTERM);
  try {
    machine.interrupt(0x21, r);
    ADD_FAILURE() << "the request after the signal was served";
  } catch (const signals::Interrupted& interrupted) {
    // The shell's convention for death by signal: 143 for SIGTERM.
    EXPECT_EQ(interrupted.exitStatus(), 128 + SIGTERM);
  }
  EXPECT_EQ(served, 1);

  // Cleaning up after it may still call DOS.
  machine.interrupt(0x21, r);
  EXPECT_EQ(served, 2);
}

}  // namespace
}  // namespace host
