#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

// How a floppy drive without a change line learns that its disk was
// swapped: after the drive has been quiet for two seconds, the sectors read
// when the disk was mounted are read again and compared. A person cannot
// take a disk out and put another in within two seconds of the last
// transfer, so a copy in progress is never held up by the extra reads, while
// any request after a pause at a prompt looks at the disk again.
namespace pc::kernel {

using MonotonicNow = std::function<std::chrono::steady_clock::time_point()>;

class MediumCheck {
 public:
  static constexpr std::chrono::seconds kQuietTime{2};

  // Reads `bytes.size()` bytes at an offset of the device; false when the
  // read failed.
  using Reader = std::function<bool(std::uint64_t offset, std::span<std::uint8_t> bytes)>;

  // The disk's mark is the `bytes` at each of `offsets`; take() reads it
  // through `read` when the disk is mounted: false, and no mark, when one of
  // them cannot be read. `now` tells the time of transfers (steady_clock
  // when empty).
  MediumCheck(MonotonicNow now, std::vector<std::uint64_t> offsets, std::uint32_t bytes);
  bool take(const Reader& read);

  // Every transfer of the drive, whatever it was, counts: it shows that the
  // drive was busy, so that the disk cannot have been swapped just before.
  void transferred() { last_ = now_(); }

  // Whether the disk in the drive may be another one than at the mount:
  // after two quiet seconds, its mark is read again (a read that fails
  // counts as another disk, since nothing can be known of it). Within two
  // seconds of the last transfer nothing is read and the disk is the same.
  bool changed(const Reader& read);

  // Keeps the mark up to date with a write of `data` at `offset` made here,
  // so that the drive's own write of a marked sector is no sign of a swap.
  void wrote(std::uint64_t offset, std::span<const std::uint8_t> data);

 private:
  bool readMark(const Reader& read, std::vector<std::uint8_t>& mark) const;

  MonotonicNow now_;
  std::vector<std::uint64_t> offsets_;
  std::uint32_t bytes_ = 0;
  std::vector<std::uint8_t> mark_;  // the sectors at offsets_, one after the other
  std::chrono::steady_clock::time_point last_{};
};

}  // namespace pc::kernel
