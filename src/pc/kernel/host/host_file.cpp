#include "pc/kernel/host/host_file.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "pc/kernel/dos_time.h"
#include "pc/kernel/host/host_attributes.h"
#include "pc/kernel/host/host_errors.h"

namespace pc::kernel {

namespace {

// Large enough that a copy through 4 KiB requests makes one host call per
// 16 of them, small enough that the block and the caller's buffer stay in
// the processor's cache, which a larger block loses again.
constexpr std::uint32_t kBlockBytes = 64 * 1024;
// Space is reserved further ahead, so that a file written in order takes
// few host calls for it and stays in few extents; writing into space
// reserved beforehand is also cheaper for the host than allocating it page
// by page as the data arrives.
constexpr std::uint64_t kReserveBytes = 8 * 1024 * 1024;

Status writeFault() {
  return Status::deviceError(device::writeFault, Area::data, Transfer::write);
}

// The host can take no more of this file: its disk or the user's quota is
// full, or the file reached the size this process may write. To DOS each
// is a full disk.
bool hostIsFull(int err) {
  return err == ENOSPC || err == EDQUOT || err == EFBIG;
}

// Where this process may no longer write into a file. A gathered block must
// end before it, because a block refused at the close is a failure the
// program can no longer see as the full disk it is.
std::uint64_t fileSizeLimit() {
  rlimit limit{};
  if (::getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
    return UINT64_MAX;
  }
  return limit.rlim_cur;
}

// The HostFiles open in this process, with the host file each stands for.
struct OpenEntry {
  dev_t device;
  ino_t inode;
  HostFile* file;
};
std::vector<OpenEntry>& openFiles() {
  static std::vector<OpenEntry> files;
  return files;
}

}  // namespace

HostFile::HostFile(HostFd fd, std::uint64_t size, Traits traits,
                   std::shared_ptr<SpaceLedger> ledger)
    : fd_(std::move(fd)), size_(size), traits_(traits), ledger_(std::move(ledger)) {
  struct stat info {};
  if (::fstat(fd_.get(), &info) != 0) {
    // Without its identity the file cannot tell a second handle on it.
    shared_ = true;
    return;
  }
  identity_ = {info.st_dev, info.st_ino};
  bool others = false;
  for (const OpenEntry& open : openFiles()) {
    if (open.device == info.st_dev && open.inode == info.st_ino) {
      open.file->setShared(true);
      others = true;
    }
  }
  shared_ = others;
  openFiles().push_back({info.st_dev, info.st_ino, this});
}

HostFile::~HostFile() {
  if (fd_.valid()) settle();
  leave();
}

void HostFile::leave() {
  std::vector<OpenEntry>& files = openFiles();
  const auto mine = std::find_if(files.begin(), files.end(),
                                 [&](const OpenEntry& open) { return open.file == this; });
  if (mine == files.end()) return;
  files.erase(mine);
  HostFile* last = nullptr;
  int remaining = 0;
  for (const OpenEntry& open : files) {
    if (open.device == identity_.device && open.inode == identity_.inode) {
      last = open.file;
      ++remaining;
    }
  }
  if (remaining == 1) last->setShared(false);
}

void HostFile::setShared(bool shared) {
  if (shared) {
    const Status flushed = flush();
    if (!flushed.ok() && deferred_.ok()) deferred_ = flushed;
    blockLength_ = 0;
  }
  shared_ = shared;
}

Status HostFile::takeDeferred() {
  return std::exchange(deferred_, Status::success());
}

std::uint32_t HostFile::size() const {
  return static_cast<std::uint32_t>(std::min(size_, kMaxSize));
}

Status HostFile::readAt(std::uint8_t* into, std::uint32_t length, std::uint64_t at,
                        std::uint32_t& count) {
  count = 0;
  while (count < length) {
    const ssize_t got =
        ::pread(fd_.get(), into + count, length - count, static_cast<off_t>(at + count));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return hostFailure(errno, HostOp::read);
    if (got == 0) break;
    count += static_cast<std::uint32_t>(got);
  }
  return Status::success();
}

Status HostFile::readThroughBlock(std::span<std::uint8_t> buffer, std::uint32_t& count) {
  count = 0;
  while (count < buffer.size()) {
    const std::uint64_t at = std::uint64_t{position_} + count;
    if (at < blockStart_ || at >= blockStart_ + blockLength_) {
      if (!block_) block_ = std::make_unique_for_overwrite<std::uint8_t[]>(kBlockBytes);
      blockStart_ = at;
      blockLength_ = 0;
      std::uint32_t got = 0;
      if (Status failed = readAt(block_.get(), kBlockBytes, at, got); !failed.ok()) {
        return failed;
      }
      blockLength_ = got;
      if (got == 0) break;
    }
    const auto offset = static_cast<std::uint32_t>(at - blockStart_);
    const std::uint32_t n = std::min<std::uint32_t>(
        static_cast<std::uint32_t>(buffer.size()) - count, blockLength_ - offset);
    std::memcpy(buffer.data() + count, block_.get() + offset, n);
    count += n;
  }
  return Status::success();
}

Status HostFile::read(std::span<std::uint8_t> buffer, std::uint32_t& count) {
  count = 0;
  if (Status failed = takeDeferred(); !failed.ok()) return failed;
  // A request fails whole when the sectors it covers hold the bad one.
  if (traits_.badFrom && !buffer.empty() && position_ < size_ &&
      std::min<std::uint64_t>(position_ + buffer.size(), size_) > *traits_.badFrom) {
    return Status::deviceError(device::dataError, Area::data, Transfer::read);
  }
  if (Status failed = flush(); !failed.ok()) return failed;
  const Status status =
      shared_ || buffer.size() >= kBlockBytes
          ? readAt(buffer.data(), static_cast<std::uint32_t>(buffer.size()), position_, count)
          : readThroughBlock(buffer, count);
  if (!status.ok()) return status;
  position_ += count;
  return Status::success();
}

// A write can join the block when no other handle has the file, it is
// smaller than the block, and it continues the block or starts a new one for
// which the host has room. A failed flush of the block before is the write's.
bool HostFile::gather(std::span<const std::uint8_t> data, Status& status) {
  if (shared_ || data.empty() || data.size() >= kBlockBytes) return false;
  const std::uint64_t at = position_;
  if (dirty_ && (at != blockStart_ + blockLength_ || blockLength_ + data.size() > kBlockBytes)) {
    status = flush();
    if (!status.ok()) return true;
  }
  if (!dirty_) {
    if (at + kBlockBytes > fileSizeLimit() || !reserve(at)) return false;
    if (!block_) block_ = std::make_unique_for_overwrite<std::uint8_t[]>(kBlockBytes);
    blockStart_ = at;
    blockLength_ = 0;
    dirty_ = true;
  }
  std::memcpy(block_.get() + blockLength_, data.data(), data.size());
  blockLength_ += static_cast<std::uint32_t>(data.size());
  return true;
}

// The host's blocks for a whole gathered block, taken before the first byte
// of it is accepted; where the host cannot promise them, writes go straight
// through and meet a full disk themselves.
bool HostFile::reserve(std::uint64_t at) {
  if (at >= reservedFrom_ && at + kBlockBytes <= reservedEnd_) return true;
  if (!reservable_) return false;
  // A file written in order reserves ever further ahead, up to a limit,
  // ending each time at a multiple of the length, so that a small file
  // reserves little that its close must give back and a file whose length is
  // a round number has nothing to give back. Near a full disk the block's
  // own space may still be there.
  const std::uint64_t ahead = at == reservedEnd_
                                  ? std::clamp<std::uint64_t>(2 * (reservedEnd_ - reservedFrom_),
                                                              kBlockBytes, kReserveBytes)
                                  : kBlockBytes;
  const std::uint64_t end = (at + kBlockBytes + ahead - 1) / ahead * ahead;
  for (const std::uint64_t length : {end - at, std::uint64_t{kBlockBytes}}) {
    if (::fallocate(fd_.get(), FALLOC_FL_KEEP_SIZE, static_cast<off_t>(at),
                    static_cast<off_t>(length)) == 0) {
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

Status HostFile::flush() {
  if (!dirty_) return Status::success();
  dirty_ = false;
  const std::uint32_t length = std::exchange(blockLength_, 0);
  std::uint32_t done = 0;
  while (done < length) {
    const ssize_t put = ::pwrite(fd_.get(), block_.get() + done, length - done,
                                 static_cast<off_t>(blockStart_ + done));
    if (put < 0 && errno == EINTR) continue;
    // Writes already answered cannot come back short; what the host refuses
    // now is a write fault, as DOS reports a buffer it cannot write.
    if (put <= 0 && (put == 0 || hostIsFull(errno))) return writeFault();
    if (put < 0) return hostFailure(errno, HostOp::write);
    done += static_cast<std::uint32_t>(put);
  }
  return Status::success();
}

Status HostFile::settle() {
  const Status flushed = flush();
  if (reservedPast_ <= size_) return flushed;
  // Cutting a file at its own length gives back the space reserved past it;
  // where another handle made it longer, nothing may be cut.
  struct stat info {};
  if (::fstat(fd_.get(), &info) == 0 && static_cast<std::uint64_t>(info.st_size) == size_) {
    ::ftruncate(fd_.get(), info.st_size);
  }
  reservedFrom_ = reservedEnd_ = reservedPast_ = 0;
  return flushed;
}

std::uint32_t HostFile::writeDirect(std::span<const std::uint8_t> data, Status& status) {
  if (data.empty()) return 0;
  status = flush();
  if (!status.ok()) return 0;
  blockLength_ = 0;  // what was read ahead may be what this overwrites
  std::uint32_t done = 0;
  const auto length = static_cast<std::uint32_t>(data.size());
  while (done < length) {
    const ssize_t put = ::pwrite(fd_.get(), data.data() + done, length - done,
                                 static_cast<off_t>(position_) + done);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) {
      // A full host disk answers with the short count, like any full disk.
      if (!hostIsFull(errno)) status = hostFailure(errno, HostOp::write);
      break;
    }
    done += static_cast<std::uint32_t>(put);
  }
  return done;
}

Status HostFile::write(std::span<const std::uint8_t> data, std::uint32_t& count) {
  count = 0;
  if (traits_.writeProtected) return Status::writeProtected(Area::data);
  if (Status failed = takeDeferred(); !failed.ok()) return failed;
  // A DOS file cannot pass 4 GiB; what would is not written, as on a full disk.
  const std::uint64_t room = kMaxSize - position_;
  const std::uint32_t wanted =
      static_cast<std::uint32_t>(std::min<std::uint64_t>(data.size(), room));
  const std::uint32_t admitted = ledger_->admit(size_, position_, wanted);
  const std::span<const std::uint8_t> accepted = data.first(admitted);
  Status status;
  std::uint32_t done = 0;
  if (gather(accepted, status)) {
    done = status.ok() ? admitted : 0;
  } else {
    done = writeDirect(accepted, status);
  }
  const auto endAfter = [&](std::uint32_t bytes) {
    return bytes == 0 ? size_ : std::max<std::uint64_t>(size_, std::uint64_t{position_} + bytes);
  };
  const std::uint64_t reservedEnd = endAfter(admitted);
  const std::uint64_t end = endAfter(done);
  ledger_->resized(reservedEnd, end);
  size_ = end;
  position_ += done;
  count = done;
  if (done > 0) written_ = true;
  return status;
}

Status HostFile::truncate() {
  if (traits_.writeProtected) return Status::writeProtected(Area::data);
  if (Status failed = takeDeferred(); !failed.ok()) return failed;
  if (Status failed = flush(); !failed.ok()) return failed;
  blockLength_ = 0;
  if (!ledger_->canGrow(size_, position_)) return Status::refused(5);
  if (::ftruncate(fd_.get(), position_) != 0) return hostFailure(errno, HostOp::write);
  // Cutting the file gave back what was reserved past the cut.
  reservedEnd_ = std::min<std::uint64_t>(reservedEnd_, position_);
  ledger_->resized(size_, position_);
  size_ = position_;
  written_ = true;
  return Status::success();
}

bool HostFile::removedMeanwhile() const {
  struct stat info {};
  return ::fstat(fd_.get(), &info) == 0 && info.st_nlink == 0;
}

Status HostFile::close(std::optional<Stamp> stamp) {
  if (!fd_.valid()) return Status::success();
  // Everything gathered reaches the host before the time stamp, which a
  // later write would overwrite again.
  Status status = takeDeferred();
  if (const Status settled = settle(); status.ok()) status = settled;
  leave();
  if (stamp) {
    if (traits_.writeProtected) return Status::writeProtected(Area::directory);
    const timespec times[2] = {{0, UTIME_OMIT}, {timeOf(*stamp), 0}};
    // Only a file's owner may set its time; DOS has no such rule, and a
    // stamp that cannot be kept is not worth failing the close for.
    if (::futimens(fd_.get(), times) != 0 && errno == EIO && status.ok()) {
      status = hostFailure(EIO, HostOp::write);
    }
  }
  if (written_) markArchived(fd_.get());
  // Another process removed the file, or the directory it was in, while the
  // program wrote it: every write went into a file that nobody can reach
  // once it is closed, so the file was not kept.
  if (written_ && status.ok() && removedMeanwhile()) status = writeFault();
  // Some file systems report only at the close that written data could not
  // be kept; Linux has released the descriptor whatever close answers.
  if (::close(fd_.release()) != 0 && errno != EINTR && written_ && status.ok()) {
    status = writeFault();
  }
  // A program does not look at what a close answers, only the disk failing
  // reaches it there: data refused after its writes were answered must not
  // pass as a file kept whole.
  if (status.kind == Status::Kind::refused) status = writeFault();
  return status;
}

}  // namespace pc::kernel
