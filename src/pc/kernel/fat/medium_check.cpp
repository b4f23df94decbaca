/*
 * Detects a swapped disk by comparing a remembered copy of the marked sectors with a fresh read.
 * take() fills that copy, wrote() patches it after the drive's own writes, and changed() compares
 * against it once the drive has been quiet. Each reading of the mark restarts the quiet time.
 */
#include "pc/kernel/fat/medium_check.h"

#include <algorithm>
#include <utility>

namespace pc::kernel {

MediumCheck::MediumCheck(MonotonicNow now, std::vector<std::uint64_t> offsets, std::uint32_t bytes)
    : now_(std::move(now)), offsets_(std::move(offsets)), bytes_(bytes) {
  if (!now_) now_ = [] { return std::chrono::steady_clock::now(); };
  // Two marked sectors at one offset (a volume at the start of the device)
  // are one read.
  std::sort(offsets_.begin(), offsets_.end());
  offsets_.erase(std::unique(offsets_.begin(), offsets_.end()), offsets_.end());
}

bool MediumCheck::readMark(const Reader& read, std::vector<std::uint8_t>& mark) const {
  mark.assign(offsets_.size() * bytes_, 0);
  for (std::size_t i = 0; i < offsets_.size(); ++i) {
    if (!read(offsets_[i], std::span(mark).subspan(i * bytes_, bytes_))) return false;
  }
  return true;
}

bool MediumCheck::take(const Reader& read) {
  const bool taken = readMark(read, mark_);
  // No successful reading of a marked sector equals an empty mark, so the next check after the
  // quiet time reports a change.
  if (!taken) mark_.clear();
  transferred();
  return taken;
}

bool MediumCheck::changed(const Reader& read) {
  if (now_() - last_ < kQuietTime) return false;
  std::vector<std::uint8_t> mark;
  const bool same = readMark(read, mark) && mark == mark_;
  transferred();
  return !same;
}

void MediumCheck::wrote(std::uint64_t offset, std::span<const std::uint8_t> data) {
  for (std::size_t i = 0; i < offsets_.size() && !mark_.empty(); ++i) {
    // 1024 bytes written at 512 overlap a 512-byte sector marked at 1024 from 1024 to 1536, so the
    // copy starts 512 bytes into the data.
    const std::uint64_t start = std::max(offset, offsets_[i]);
    const std::uint64_t end = std::min(offset + data.size(), offsets_[i] + bytes_);
    if (start >= end) continue;
    std::copy_n(data.begin() + static_cast<std::ptrdiff_t>(start - offset), end - start,
                mark_.begin() + static_cast<std::ptrdiff_t>(i * bytes_ + (start - offsets_[i])));
  }
}

}  // namespace pc::kernel
