/*
 * Moves bytes between memory and an image file, turning host failures into device errors.
 * readRaw() addresses the whole file and works before the volume is known; read() and write() add
 * base_ and need setVolume() first, since the initial length of 0 refuses any transfer that has
 * bytes. Positions are passed with each call, so no shared file position matters.
 */
#include "pc/kernel/fat_image.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>

namespace pc::kernel {

FatImage::~FatImage() {
  if (fd_ >= 0) ::close(fd_);
}

bool FatImage::readRaw(std::uint64_t offset, std::span<std::uint8_t> buffer) const {
  std::size_t done = 0;
  while (done < buffer.size()) {
    const ssize_t n =
        ::pread(fd_, buffer.data() + done, buffer.size() - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    // A result of 0 is the end of the file: a partly filled buffer counts as a failure.
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

Status FatImage::read(std::uint64_t offset, std::span<std::uint8_t> buffer, Area area) const {
  if (!inside(offset, buffer.size()))
    return Status::deviceError(device::sectorNotFound, area, false);
  std::size_t done = 0;
  while (done < buffer.size()) {
    const ssize_t n = ::pread(fd_, buffer.data() + done, buffer.size() - done,
                              static_cast<off_t>(base_ + offset + done));
    if (n < 0 && errno == EINTR) continue;
    // The file was cut short behind our back: the sectors are gone.
    if (n == 0) return Status::deviceError(device::sectorNotFound, area, false);
    if (n < 0) return Status::deviceError(device::readFault, area, false);
    // The host may deliver less than was asked, so the loop goes on from the first byte still
    // lacking.
    done += static_cast<std::size_t>(n);
  }
  return Status::success();
}

Status FatImage::write(std::uint64_t offset, std::span<const std::uint8_t> data, Area area) {
  // Protection is tested before the range, so a protected image reports it even for an offset
  // outside the volume.
  if (!writable_) return Status::deviceError(device::writeProtect, area, true);
  if (!inside(offset, data.size())) return Status::deviceError(device::sectorNotFound, area, true);
  std::size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = ::pwrite(fd_, data.data() + done, data.size() - done,
                               static_cast<off_t>(base_ + offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return Status::deviceError(device::writeFault, area, true);
    done += static_cast<std::size_t>(n);
  }
  return Status::success();
}

Status FatImage::zero(std::uint64_t offset, std::uint64_t length, Area area) {
  static const std::array<std::uint8_t, 16384> kZeros{};
  while (length > 0) {
    // 40000 bytes go out as 16384, 16384 and 7232; when one piece fails, those before it stay
    // zeroed.
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(length, kZeros.size()));
    if (Status s = write(offset, std::span(kZeros.data(), n), area); !s.ok()) return s;
    offset += n;
    length -= n;
  }
  return Status::success();
}

}  // namespace pc::kernel
