#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "pc/machine.h"
#include "pc/registers.h"

namespace test_support {

// INT 21h requests made as a program makes them, for the tests of the DOS
// kernel and its drives. The helpers that name a request expect it to
// succeed and fail the test otherwise.
class DosCalls {
 public:
  static constexpr std::uint16_t kNoHandle = 0xFFFF;

  explicit DosCalls(pc::Machine& machine) : machine_(machine) {}

  // INT 21h with AX and a zero-terminated name in DS:DX.
  pc::Registers call(std::uint16_t ax, const std::string& name, std::uint16_t cx = 0);
  pc::Registers call(pc::Registers r);
  // A request on a handle: BX the handle, CX a count, DS:DX the data.
  pc::Registers handleCall(std::uint16_t ax, std::uint16_t handle, std::uint16_t cx = 0,
                           std::span<std::uint8_t> data = {}, std::uint16_t dx = 0);

  // The code of a failed request, or 0 when it succeeded.
  static std::uint16_t failure(const pc::Registers& r) { return r.carry ? r.ax : 0; }
  // The extended error of the last request (function 59h).
  std::uint16_t extendedCode();

  // The new handle, or kNoHandle after a failure: never a code that a
  // later request would take for the console.
  std::uint16_t open(const std::string& name, std::uint8_t mode = 0);
  std::uint16_t create(const std::string& name, std::uint16_t attributes = 0);
  pc::Registers write(std::uint16_t handle, const std::string& text);
  pc::Registers close(std::uint16_t handle);
  // Everything left in the file from its position on.
  std::string readAll(std::uint16_t handle);
  // The whole of a file as DOS reads it, or "" after a failure.
  std::string readFile(const std::string& name);

 private:
  pc::Machine& machine_;
  std::vector<std::uint8_t> name_;
};

}  // namespace test_support
