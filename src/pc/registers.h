#pragma once

#include <cstdint>
#include <span>

#include "pc/vector.h"

namespace pc {

// The registers of one software-interrupt request, as a real-mode program
// loads them before INT n and reads them afterwards. Where a function takes a
// memory address, a named field carries it instead of a segment:offset pair.
struct Registers {
  std::uint16_t ax = 0;
  std::uint16_t bx = 0;
  std::uint16_t cx = 0;
  std::uint16_t dx = 0;
  std::uint16_t si = 0;
  std::uint16_t di = 0;
  bool carry = false;
  bool zero = false;

  // DS:DX for the functions that take an address: a zero-terminated name, a
  // transfer buffer, the disk transfer area. The span bounds what the callee
  // may touch; a name without its zero byte inside the span is malformed.
  std::span<std::uint8_t> dsDx;

  // DS:DX of DOS function 25h (set vector), ES:BX of function 35h (get vector).
  Vector vector;

  std::uint8_t al() const { return static_cast<std::uint8_t>(ax); }
  std::uint8_t ah() const { return static_cast<std::uint8_t>(ax >> 8); }
  std::uint8_t bl() const { return static_cast<std::uint8_t>(bx); }
  std::uint8_t bh() const { return static_cast<std::uint8_t>(bx >> 8); }
  std::uint8_t cl() const { return static_cast<std::uint8_t>(cx); }
  std::uint8_t ch() const { return static_cast<std::uint8_t>(cx >> 8); }
  std::uint8_t dl() const { return static_cast<std::uint8_t>(dx); }
  std::uint8_t dh() const { return static_cast<std::uint8_t>(dx >> 8); }

  void setAl(std::uint8_t v) { ax = setLow(ax, v); }
  void setAh(std::uint8_t v) { ax = setHigh(ax, v); }
  void setBl(std::uint8_t v) { bx = setLow(bx, v); }
  void setBh(std::uint8_t v) { bx = setHigh(bx, v); }
  void setCl(std::uint8_t v) { cx = setLow(cx, v); }
  void setCh(std::uint8_t v) { cx = setHigh(cx, v); }
  void setDl(std::uint8_t v) { dx = setLow(dx, v); }
  void setDh(std::uint8_t v) { dx = setHigh(dx, v); }

 private:
  static std::uint16_t setLow(std::uint16_t word, std::uint8_t v) {
    return static_cast<std::uint16_t>((word & 0xFF00) | v);
  }
  static std::uint16_t setHigh(std::uint16_t word, std::uint8_t v) {
    return static_cast<std::uint16_t>((word & 0x00FF) | (v << 8));
  }
};

}  // namespace pc
