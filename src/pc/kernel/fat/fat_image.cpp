#include "pc/kernel/fat/fat_image.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>

namespace pc::kernel {

namespace {

// Sixteen 4 KiB requests of a copy, or more, in one host call; the larger
// the run, the fewer calls, until the copy through it stops fitting the
// processor's cache.
constexpr std::size_t kGatherBytes = 128 * 1024;

// Loops over partial transfers and EINTR: 0, an errno, or -1 at the end of
// the file (a read of nothing) or for a write that wrote nothing. Reads and
// writes differ only in the call and in whether the bytes may change.
template <class Byte, class Transfer>
int transferAll(Transfer transfer, int fd, Byte* data, std::size_t length, std::uint64_t offset) {
  std::size_t done = 0;
  while (done < length) {
    const ssize_t n = transfer(fd, data + done, length - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return -1;
    done += static_cast<std::size_t>(n);
  }
  return 0;
}

int preadAll(int fd, std::uint8_t* data, std::size_t length, std::uint64_t offset) {
  return transferAll(::pread, fd, data, length, offset);
}

int pwriteAll(int fd, const std::uint8_t* data, std::size_t length, std::uint64_t offset) {
  return transferAll(::pwrite, fd, data, length, offset);
}

// The whole blocks around a byte range, in a buffer that O_DIRECT accepts.
struct BlockSpan {
  std::uint64_t start = 0;
  std::size_t length = 0;
  std::unique_ptr<std::uint8_t, decltype(&std::free)> buffer{nullptr, &std::free};

  BlockSpan(std::uint64_t offset, std::size_t bytes, std::uint32_t block) {
    start = offset / block * block;
    const std::uint64_t end = (offset + bytes + block - 1) / block * block;
    length = static_cast<std::size_t>(end - start);
    void* memory = nullptr;
    // Page alignment satisfies every device's memory alignment as well.
    if (::posix_memalign(&memory, std::max<std::size_t>(block, 4096), length) == 0) {
      buffer.reset(static_cast<std::uint8_t*>(memory));
    }
  }
  std::size_t lead(std::uint64_t offset) const { return static_cast<std::size_t>(offset - start); }
};

}  // namespace

Status transferFailure(int err, Area area, Transfer transfer) {
  const bool writing = transfer == Transfer::write;
  switch (err) {
    case ENOMEDIUM:
    case ENXIO:
    case ENODEV:
      return Status::deviceError(device::notReady, area, transfer);
    case EMEDIUMTYPE:
      return Status::deviceError(device::unknownMedia, area, transfer);
    case EROFS:
      if (writing) return Status::writeProtected(area);
      break;
    case -1:
      // A read past the end of the file: the file was cut short behind our
      // back, and the sectors are gone.
      if (!writing) return Status::deviceError(device::sectorNotFound, area, Transfer::read);
      break;
    default:
      break;
  }
  return Status::deviceError(writing ? device::writeFault : device::readFault, area, transfer);
}

namespace {

// The writes that the drives of this process have made to each image file:
// one image may stand behind two drives (a floppy and the hard disk), and
// what one of them writes is no sign to the other that another disk was put
// in.
std::map<std::pair<dev_t, ino_t>, std::uint64_t>& writesInThisProcess() {
  static std::map<std::pair<dev_t, ino_t>, std::uint64_t> writes;
  return writes;
}

}  // namespace

FatImage::FatImage(int fd, bool writable, std::uint32_t blockBytes)
    : fd_(fd), writable_(writable), blockBytes_(blockBytes < 1 ? 1 : blockBytes) {
  struct stat info {};
  if (::fstat(fd_, &info) == 0 && S_ISREG(info.st_mode)) file_ = {info.st_dev, info.st_ino};
  noteState();
}

void FatImage::noteState() const {
  state_ = currentState();
  writesSeen_ = writesInThisProcess()[file_];
}

bool FatImage::writtenByAnotherDrive() const {
  const auto found = writesInThisProcess().find(file_);
  return found != writesInThisProcess().end() && found->second != writesSeen_;
}

bool FatImage::goneFromHost() const {
  if (gone_) return true;
  if (guardedPath_.empty()) return false;
  // One look at the path tells all: a file removed, or another put in its
  // place, is not this one at the path, and one cut short is too short.
  struct stat info {};
  gone_ = ::stat(guardedPath_.c_str(), &info) != 0 ||
          std::make_pair(info.st_dev, info.st_ino) != file_ ||
          static_cast<std::uint64_t>(info.st_size) < base_ + length_;
  return gone_;
}

FatImage::~FatImage() {
  flush();
  if (fd_ >= 0) ::close(fd_);
}

int FatImage::readAt(std::uint64_t offset, std::span<std::uint8_t> buffer) const {
  if (blockBytes_ == 1) {
    const int err = preadAll(fd_, buffer.data(), buffer.size(), offset);
    // Bytes gathered and not yet written are newer than the file's.
    const std::uint64_t from = std::max(offset, base_ + gatheredAt_);
    const std::uint64_t to =
        std::min(offset + buffer.size(), base_ + gatheredAt_ + gathered_.size());
    if (err == 0 && !gathered_.empty() && from < to) {
      std::memcpy(buffer.data() + (from - offset), gathered_.data() + (from - base_ - gatheredAt_),
                  static_cast<std::size_t>(to - from));
    }
    return err;
  }
  BlockSpan span(offset, buffer.size(), blockBytes_);
  if (!span.buffer) return ENOMEM;
  if (const int err = preadAll(fd_, span.buffer.get(), span.length, span.start); err != 0) {
    return err;
  }
  std::memcpy(buffer.data(), span.buffer.get() + span.lead(offset), buffer.size());
  return 0;
}

int FatImage::writeAt(std::uint64_t offset, std::span<const std::uint8_t> data) {
  if (blockBytes_ == 1) return pwriteAll(fd_, data.data(), data.size(), offset);
  BlockSpan span(offset, data.size(), blockBytes_);
  if (!span.buffer) return ENOMEM;
  // The bytes of the first and last block that the write does not cover
  // must go back as they were.
  if (span.lead(offset) != 0 || span.length != data.size()) {
    if (const int err = preadAll(fd_, span.buffer.get(), span.length, span.start); err != 0) {
      return err;
    }
  }
  std::memcpy(span.buffer.get() + span.lead(offset), data.data(), data.size());
  return pwriteAll(fd_, span.buffer.get(), span.length, span.start);
}

Status FatImage::failure(int err, Area area, Transfer transfer) const {
  const Status status = transferFailure(err, area, transfer);
  if (status.code == device::notReady) mediumLost_ = true;
  return status;
}

FatImage::FileState FatImage::currentState() const {
  struct stat info {};
  if (::fstat(fd_, &info) != 0) return {};
  const auto nanoseconds = [](const timespec& t) {
    return std::int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec;
  };
  return {info.st_size, nanoseconds(info.st_mtim), nanoseconds(info.st_ctim),
          S_ISREG(info.st_mode)};
}

void FatImage::checkMedium(MonotonicNow now) {
  // A floppy's sector; a device of larger blocks reads the block around it,
  // one transfer all the same.
  constexpr std::uint32_t kSectorBytes = 512;
  mediumCheck_ = std::make_unique<MediumCheck>(std::move(now), std::vector<std::uint64_t>{0, base_},
                                               kSectorBytes);
  if (!mediumLost_ && !mediumCheck_->take(markReader())) mediumLost_ = true;
}

MediumCheck::Reader FatImage::markReader() const {
  return [this](std::uint64_t at, std::span<std::uint8_t> bytes) { return readAt(at, bytes) == 0; };
}

bool FatImage::changedElsewhere() const {
  if (mediumLost_) return true;
  if (watching_ && state_.regular && currentState() != state_) {
    // Written through another drive of this run: the disk is the same.
    if (writtenByAnotherDrive()) {
      noteState();
    } else {
      mediumLost_ = true;
    }
  }
  if (!mediumLost_ && mediumCheck_ && mediumCheck_->changed(markReader())) mediumLost_ = true;
  return mediumLost_;
}

bool FatImage::readRaw(std::uint64_t offset, std::span<std::uint8_t> buffer) const {
  if (mediumLost_) return false;
  const int err = readAt(offset, buffer);
  if (mediumCheck_) mediumCheck_->transferred();
  if (err != 0 && err != -1) failure(err, Area::system, Transfer::read);
  return err == 0;
}

template <class Operation>
Status FatImage::transferChecked(std::uint64_t offset, std::uint64_t length, Area area,
                                 Transfer transfer, Operation&& operation) const {
  if (!inside(offset, length)) return Status::deviceError(device::sectorNotFound, area, transfer);
  if (mediumLost_ || changedElsewhere()) {
    return Status::deviceError(device::notReady, area, transfer);
  }
  if (goneFromHost()) {
    const bool writing = transfer == Transfer::write;
    return Status::deviceError(writing ? device::writeFault : device::readFault, area, transfer);
  }
  const int err = operation(base_ + offset);
  if (mediumCheck_) mediumCheck_->transferred();
  if (err != 0) return failure(err, area, transfer);
  return Status::success();
}

Status FatImage::read(std::uint64_t offset, std::span<std::uint8_t> buffer, Area area) const {
  return transferChecked(offset, buffer.size(), area, Transfer::read,
                         [&](std::uint64_t at) { return readAt(at, buffer); });
}

// A disk changed meanwhile is seen at the write, as when each write went
// out at once; the data gathered before then never reaches the new disk.
bool FatImage::gathers(std::uint64_t offset, std::uint64_t length, Area area) const {
  return blockBytes_ == 1 && area == Area::data && length < kGatherBytes &&
         inside(offset, length) && !changedElsewhere();
}

Status FatImage::write(std::uint64_t offset, std::span<const std::uint8_t> data, Area area) {
  if (!writable_) return Status::writeProtected(area);
  if (!gathers(offset, data.size(), area)) {
    if (Status s = flush(); !s.ok()) return s;
    return writeNow(offset, data, area);
  }
  if (!gathered_.empty() &&
      (offset != gatheredAt_ + gathered_.size() || gathered_.size() + data.size() > kGatherBytes)) {
    if (Status s = flush(); !s.ok()) return s;
  }
  if (gathered_.empty()) {
    gathered_.reserve(kGatherBytes);
    gatheredAt_ = offset;
  }
  gathered_.insert(gathered_.end(), data.begin(), data.end());
  return Status::success();
}

Status FatImage::flush() {
  if (gathered_.empty()) return Status::success();
  const Status status = writeNow(gatheredAt_, gathered_, Area::data);
  gathered_.clear();
  return status;
}

Status FatImage::writeNow(std::uint64_t offset, std::span<const std::uint8_t> data, Area area) {
  // A failed read of the blocks around a write is a failure of the write.
  // What this image writes itself is no sign of another disk, nor to the
  // other drives on the same file: each write that reaches the file is
  // counted for them.
  const Status status =
      transferChecked(offset, data.size(), area, Transfer::write, [&](std::uint64_t at) {
        if (state_.regular) ++writesInThisProcess()[file_];
        return writeAt(at, data);
      });
  if (watching_ && state_.regular && !mediumLost_) noteState();
  if (mediumCheck_ && status.ok()) mediumCheck_->wrote(base_ + offset, data);
  return status;
}

Status FatImage::zero(std::uint64_t offset, std::uint64_t length, Area area) {
  static const std::array<std::uint8_t, 16384> kZeros{};
  while (length > 0) {
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(length, kZeros.size()));
    if (Status s = write(offset, std::span(kZeros.data(), n), area); !s.ok()) return s;
    offset += n;
    length -= n;
  }
  return Status::success();
}

}  // namespace pc::kernel
