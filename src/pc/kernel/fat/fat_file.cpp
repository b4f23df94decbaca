#include "pc/kernel/fat/fat_file.h"

#include <algorithm>

#include "pc/kernel/dos_errors.h"

namespace pc::kernel {

Status FatFile::read(std::span<std::uint8_t> buffer, std::uint32_t& count) {
  count = 0;
  if (!volume_) return Status::refused(error::invalidHandle);
  if (traits_.access == Access::write) return Status::refused(error::accessDenied);
  const std::uint32_t size = node_->entry.size();
  if (buffer.empty() || position_ >= size) return Status::success();
  const std::uint32_t n =
      static_cast<std::uint32_t>(std::min<std::uint64_t>(buffer.size(), size - position_));
  // A request fails whole when the sectors it covers hold the bad one.
  if (traits_.badFrom && position_ + n > *traits_.badFrom) {
    return Status::deviceError(device::dataError, Area::data, Transfer::read);
  }
  if (Status s = volume_->read(*node_, position_, buffer.first(n)); !s.ok()) return s;
  position_ += n;
  count = n;
  return Status::success();
}

Status FatFile::write(std::span<const std::uint8_t> data, std::uint32_t& count) {
  count = 0;
  if (!volume_) return Status::refused(error::invalidHandle);
  if (traits_.access == Access::read) return Status::refused(error::accessDenied);
  Status s = volume_->write(*node_, position_, data, now_(), count);
  position_ += count;
  return s;
}

Status FatFile::truncate() {
  if (!volume_) return Status::refused(error::invalidHandle);
  if (traits_.access == Access::read) return Status::refused(error::accessDenied);
  return volume_->resize(*node_, position_, now_());
}

Status FatFile::close(std::optional<Stamp> stamp) {
  if (!volume_) return Status::success();
  if (Status s = volume_->commit(*node_, stamp); !s.ok()) return s;
  node_.reset();
  volume_.reset();
  return Status::success();
}

FatFile::~FatFile() {
  // A close that failed for good, or none at all: one more try, and what
  // the image cannot take is let go.
  if (volume_ && !volume_->commit(*node_, std::nullopt).ok()) volume_->giveBack(*node_);
}

}  // namespace pc::kernel
