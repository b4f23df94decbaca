/*
 * Turns DOS requests into register sets, raises INT 21h on the machine and hands back the
 * registers as the kernel left them. Named requests and handle requests each have a general form,
 * and the file helpers are built from these. Open, create and read report a set carry flag as a
 * test failure but let the test go on.
 */
#include "test_support/dos_calls.h"

#include <gtest/gtest.h>

namespace test_support {

pc::Registers DosCalls::call(std::uint16_t ax, const std::string& name, std::uint16_t cx) {
  // The bytes live in a member so that they outlast this call; the next named request overwrites
  // them.
  name_.assign(name.begin(), name.end());
  name_.push_back(0);
  pc::Registers r;
  r.ax = ax;
  r.cx = cx;
  r.dsDx = name_;
  machine_.interrupt(0x21, r);
  return r;
}

// The registers are taken by value, so the caller's set stays as it was and the answer is the
// returned copy.
pc::Registers DosCalls::call(pc::Registers r) {
  machine_.interrupt(0x21, r);
  return r;
}

pc::Registers DosCalls::handleCall(std::uint16_t ax, std::uint16_t handle, std::uint16_t cx,
                                   std::span<std::uint8_t> data, std::uint16_t dx) {
  pc::Registers r;
  r.ax = ax;
  r.bx = handle;
  r.cx = cx;
  // DX is also set as a plain number, for requests that take a value there and no buffer.
  r.dx = dx;
  r.dsDx = data;
  machine_.interrupt(0x21, r);
  return r;
}

std::uint16_t DosCalls::extendedCode() {
  pc::Registers r;
  r.ax = 0x5900;
  machine_.interrupt(0x21, r);
  return r.ax;
}

std::uint16_t DosCalls::open(const std::string& name, std::uint8_t mode) {
  const pc::Registers r = call(static_cast<std::uint16_t>(0x3D00 | mode), name);
  // The message is evaluated only when the check fails, so a successful open makes no extra 59h
  // request.
  EXPECT_FALSE(r.carry) << name << " code " << r.ax << " extended " << extendedCode();
  return r.carry ? kNoHandle : r.ax;
}

std::uint16_t DosCalls::create(const std::string& name, std::uint16_t attributes) {
  const pc::Registers r = call(0x3C00, name, attributes);
  EXPECT_FALSE(r.carry) << name << " code " << r.ax << " extended " << extendedCode();
  return r.carry ? kNoHandle : r.ax;
}

pc::Registers DosCalls::write(std::uint16_t handle, const std::string& text) {
  // Copied because the request takes a writable span. The count travels in the 16-bit CX, so text
  // must be shorter than 65536 bytes.
  std::vector<std::uint8_t> data(text.begin(), text.end());
  return handleCall(0x4000, handle, static_cast<std::uint16_t>(data.size()), data);
}

pc::Registers DosCalls::close(std::uint16_t handle) {
  return handleCall(0x3E00, handle);
}

std::string DosCalls::readAll(std::uint16_t handle) {
  std::string text;
  std::vector<std::uint8_t> chunk(4096);
  while (true) {
    const pc::Registers r = handleCall(0x3F00, handle, 4096, chunk);
    EXPECT_FALSE(r.carry) << "read code " << r.ax;
    // A short read is not the end; only a count of 0 is. A file of 5000 bytes takes three
    // requests: 4096, 904 and 0.
    if (r.carry || r.ax == 0) return text;
    text.append(chunk.begin(), chunk.begin() + r.ax);
  }
}

std::string DosCalls::readFile(const std::string& name) {
  const std::uint16_t handle = open(name);
  // After a failed open the read still runs, with kNoHandle, and a carry on it returns the empty
  // text.
  std::string text = readAll(handle);
  close(handle);
  return text;
}

}  // namespace test_support
