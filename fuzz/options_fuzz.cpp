// The whole command line: arguments separated by zero bytes. Any of them
// give options or a usage error, never a crash; a drive letter the options
// name is always one of A to Z.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/options.h"
#include "host/usage_error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> arguments(1);
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      arguments.emplace_back();
    } else {
      arguments.back() += static_cast<char>(data[i]);
    }
  }
  try {
    const host::Options options = host::parseOptions(arguments);
    auto letter = [](char c) { return c >= 'A' && c <= 'Z'; };
    for (const auto& drive : options.drives) {
      if (!letter(drive.letter)) __builtin_trap();
    }
    for (char empty : options.noDisk) {
      if (!letter(empty)) __builtin_trap();
    }
    if (options.current && !letter(*options.current)) __builtin_trap();
  } catch (const host::UsageError&) {
  }
  return 0;
}
