#include "pc/kernel/host/file_block.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "pc/kernel/host/host_errors.h"
#include "pc/kernel/host/host_io.h"

namespace pc::kernel {

namespace {

// Space is reserved further ahead, so that a file written in order takes
// few host calls for it and stays in few extents; writing into space
// reserved beforehand is also cheaper for the host than allocating it page
// by page as the data arrives.
constexpr std::uint64_t kReserveBytes = 8 * 1024 * 1024;
// Where the end of a copy is expected, its space is reserved at once, as a
// copier that knows the size does, up to this far.
constexpr std::uint64_t kExpectedReserveBytes = 64 * 1024 * 1024;

}  // namespace

FileBlock::Pool::Bytes FileBlock::Pool::take() {
  if (spare_.empty()) return std::make_unique_for_overwrite<std::uint8_t[]>(kBytes);
  Bytes bytes = std::move(spare_.back());
  spare_.pop_back();
  return bytes;
}

void FileBlock::Pool::giveBack(Bytes bytes) {
  if (spare_.size() < kKept) spare_.push_back(std::move(bytes));
}

FileBlock::~FileBlock() {
  if (bytes_) pool_->giveBack(std::move(bytes_));
}

std::uint8_t* FileBlock::bytes() {
  if (!bytes_) bytes_ = pool_->take();
  return bytes_.get();
}

Status FileBlock::read(std::uint64_t at, std::span<std::uint8_t> buffer, std::uint32_t& count) {
  count = 0;
  while (count < buffer.size()) {
    const std::uint64_t from = at + count;
    if (from < start_ || from >= start_ + length_) {
      start_ = from;
      length_ = 0;
      std::uint32_t got = 0;
      if (Status failed = readAt(fd_, {bytes(), kReadAheadBytes}, from, got); !failed.ok()) {
        return failed;
      }
      length_ = got;
      if (got == 0) break;
    }
    const auto offset = static_cast<std::uint32_t>(from - start_);
    const std::uint32_t n = std::min<std::uint32_t>(
        static_cast<std::uint32_t>(buffer.size()) - count, length_ - offset);
    std::memcpy(buffer.data() + count, bytes_.get() + offset, n);
    count += n;
  }
  return Status::success();
}

// A gathered block must end before the size limit, because a block
// refused at the close is a failure the program can no longer see as the
// full disk it is.
std::uint64_t FileBlock::sizeLimit() {
  if (!sizeLimit_) {
    rlimit limit{};
    const bool unlimited =
        ::getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY;
    sizeLimit_ = unlimited ? UINT64_MAX : limit.rlim_cur;
  }
  return *sizeLimit_;
}

bool FileBlock::gather(std::uint64_t at, std::span<const std::uint8_t> data, Status& status,
                       std::optional<std::uint64_t> expectedEnd) {
  if (!takes(data.size())) return false;
  if (dirty_ && (at != start_ + length_ || length_ + data.size() > kGatherBytes)) {
    status = flush();
    if (!status.ok()) return true;
  }
  if (!dirty_ && at + kGatherBytes > sizeLimit()) return false;
  const bool reserved = at >= reservedFrom_ && at + data.size() <= reservedEnd_;
  if (!reserved && !reserve(at, data.size(), expectedEnd)) return false;
  if (!dirty_) {
    bytes();
    start_ = at;
    length_ = 0;
    dirty_ = true;
  }
  std::memcpy(bytes_.get() + length_, data.data(), data.size());
  length_ += static_cast<std::uint32_t>(data.size());
  return true;
}

// The host's blocks for a write of `bytes` at `at` and for those likely to
// follow it, taken before the first of them is accepted.
bool FileBlock::reserve(std::uint64_t at, std::uint64_t bytes,
                        std::optional<std::uint64_t> expectedEnd) {
  if (!reservable_) return false;
  // A file written in order reserves ever further ahead, up to a limit,
  // ending each time at a multiple of the length, so that a small file
  // reserves little that its close must give back and a file whose length is
  // a round number has nothing to give back. A copy whose end is expected
  // reserves up to that end and no further, so that it has nothing to give
  // back either; cutting a file short makes a discarding file system wait.
  // Near a full disk the space for the block, or for the write alone, may
  // still be there.
  const std::uint64_t ahead = at == reservedEnd_
                                  ? std::clamp<std::uint64_t>(2 * (reservedEnd_ - reservedFrom_),
                                                              kGatherBytes, kReserveBytes)
                                  : kGatherBytes;
  std::uint64_t end = (at + kGatherBytes + ahead - 1) / ahead * ahead;
  if (expectedEnd && *expectedEnd >= at + bytes) {
    end = std::min(*expectedEnd, at + kExpectedReserveBytes);
  }
  const std::uint64_t least =
      std::max<std::uint64_t>(bytes, std::min<std::uint64_t>(kGatherBytes, end - at));
  for (const std::uint64_t length : {end - at, least}) {
    if (::fallocate(fd_, FALLOC_FL_KEEP_SIZE, static_cast<off_t>(at), static_cast<off_t>(length)) ==
        0) {
      reservedFrom_ = at;
      reservedEnd_ = at + length;
      reservedPast_ = std::max(reservedPast_, reservedEnd_);
      return true;
    }
    if (errno == EOPNOTSUPP || errno == ENOSYS) {
      reservable_ = false;
      break;
    }
  }
  return false;
}

Status FileBlock::writeOut() {
  dirty_ = false;
  const std::uint32_t length = std::exchange(length_, 0);
  std::uint32_t done = 0;
  const int err = writeAt(fd_, {bytes_.get(), length}, start_, done);
  if (err == 0) return Status::success();
  writeFailed();
  // Writes already answered cannot come back short.
  return hostIsFull(err) ? lateWriteFault() : hostFailure(err, HostOp::write);
}

Status FileBlock::release() {
  const Status flushed = flush();
  length_ = 0;
  return flushed;
}

void FileBlock::cut(std::uint64_t size) {
  reservedEnd_ = std::min(reservedEnd_, size);
}

Status FileBlock::settle(std::uint64_t size) {
  const Status flushed = flush();
  if (reservedPast_ <= size) return flushed;
  // Cutting a file at its own length gives back the space reserved past it;
  // where another handle made it longer, nothing may be cut.
  struct stat info {};
  if (::fstat(fd_, &info) == 0 && static_cast<std::uint64_t>(info.st_size) == size) {
    ::ftruncate(fd_, info.st_size);
  }
  reservedFrom_ = reservedEnd_ = reservedPast_ = 0;
  return flushed;
}

}  // namespace pc::kernel
