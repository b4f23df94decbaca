#include "pc/kernel/host/copy_hint.h"

namespace pc::kernel {

namespace {

struct LastRead {
  const std::uint8_t* buffer = nullptr;
  std::uint32_t count = 0;
  std::uint64_t left = 0;
};

// One per thread, as each thread runs a PC of its own.
thread_local LastRead lastRead;

}  // namespace

void CopyHint::noteRead(const std::uint8_t* buffer, std::uint32_t count, std::uint64_t left) {
  lastRead = {buffer, count, left};
}

std::optional<std::uint64_t> CopyHint::expectedEnd(std::span<const std::uint8_t> data,
                                                   std::uint64_t position) {
  if (data.empty() || data.data() != lastRead.buffer || data.size() > lastRead.count) {
    return std::nullopt;
  }
  return position + data.size() + lastRead.left;
}

}  // namespace pc::kernel
