#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "pc/kernel/drive.h"

// The image file behind a FAT drive, seen as the byte range of its volume.
// Every transfer is checked against that range before it reaches the file,
// so no request can touch the file outside the volume or make it grow.
namespace pc::kernel {

class FatImage {
 public:
  // Takes ownership of an open descriptor.
  FatImage(int fd, bool writable) : fd_(fd), writable_(writable) {}
  ~FatImage();
  FatImage(const FatImage&) = delete;
  FatImage& operator=(const FatImage&) = delete;

  int fd() const { return fd_; }
  bool writable() const { return writable_; }

  // Restricts every later transfer to `length` bytes from `offset`.
  void setVolume(std::uint64_t offset, std::uint64_t length) {
    base_ = offset;
    length_ = length;
  }

  // Offsets are inside the volume. A range outside it reads as a sector
  // that is not there; a host failure as a read or write fault; a write to
  // a file that cannot be written as a write-protected disk.
  Status read(std::uint64_t offset, std::span<std::uint8_t> buffer, Area area) const;
  Status write(std::uint64_t offset, std::span<const std::uint8_t> data, Area area);
  Status zero(std::uint64_t offset, std::uint64_t length, Area area);

  // Raw access to the whole file, for finding the volume.
  bool readRaw(std::uint64_t offset, std::span<std::uint8_t> buffer) const;

 private:
  bool inside(std::uint64_t offset, std::uint64_t length) const {
    return offset <= length_ && length <= length_ - offset;
  }

  int fd_ = -1;
  bool writable_ = false;
  std::uint64_t base_ = 0;
  std::uint64_t length_ = 0;
};

}  // namespace pc::kernel
