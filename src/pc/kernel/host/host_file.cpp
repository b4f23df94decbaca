#include "pc/kernel/host/host_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "pc/kernel/dos_errors.h"
#include "pc/kernel/dos_time.h"
#include "pc/kernel/host/copy_hint.h"
#include "pc/kernel/host/host_attributes.h"
#include "pc/kernel/host/host_errors.h"
#include "pc/kernel/host/host_io.h"

namespace pc::kernel {

HostFile::HostFile(HostFd fd, std::uint64_t size, Traits traits,
                   std::shared_ptr<SpaceLedger> ledger, std::shared_ptr<FileBlock::Pool> blocks)
    : fd_(std::move(fd)),
      size_(size),
      traits_(std::move(traits)),
      ledger_(std::move(ledger)),
      block_(fd_.get(), std::move(blocks)) {}

HostFile::~HostFile() {
  if (fd_.valid()) block_.settle(size_);
}

void HostFile::setShared(bool shared) {
  if (shared == shared_) return;
  if (shared) {
    const Status released = block_.release();
    if (!released.ok() && deferred_.ok()) deferred_ = released;
  }
  shared_ = shared;
}

Status HostFile::takeDeferred() {
  return std::exchange(deferred_, Status::success());
}

std::uint32_t HostFile::size() const {
  return static_cast<std::uint32_t>(std::min(size_, kMaxDosFileSize));
}

Status HostFile::read(std::span<std::uint8_t> buffer, std::uint32_t& count) {
  count = 0;
  if (!deferred_.ok()) return takeDeferred();
  // A request fails whole when the sectors it covers hold the bad one.
  if (traits_.badFrom && !buffer.empty() && position_ < size_ &&
      std::min<std::uint64_t>(position_ + buffer.size(), size_) > *traits_.badFrom) {
    return Status::deviceError(device::dataError, Area::data, Transfer::read);
  }
  if (Status failed = block_.flush(); !failed.ok()) return failed;
  const bool throughBlock = !shared_ && FileBlock::takes(buffer.size());
  if (traits_.diskStillIn && !(throughBlock && block_.holds(position_, buffer.size())) &&
      !traits_.diskStillIn()) {
    return Status::deviceError(device::notReady, Area::data, Transfer::read);
  }
  const Status status = throughBlock ? block_.read(position_, buffer, count)
                                     : readAt(fd_.get(), buffer, position_, count);
  if (!status.ok()) return status;
  position_ += count;
  CopyHint::noteRead(buffer.data(), count, size_ > position_ ? size_ - position_ : 0);
  return Status::success();
}

std::uint32_t HostFile::writeDirect(std::span<const std::uint8_t> data, Status& status) {
  if (data.empty()) return 0;
  // What was read ahead may be what this overwrites.
  status = block_.release();
  if (!status.ok()) return 0;
  std::uint32_t done = 0;
  const int err = writeAt(fd_.get(), data, position_, done);
  if (err != 0) block_.writeFailed();
  // A full host disk answers with the short count, like any full disk.
  if (err != 0 && !hostIsFull(err)) status = hostFailure(err, HostOp::write);
  return done;
}

Status HostFile::write(std::span<const std::uint8_t> data, std::uint32_t& count) {
  count = 0;
  if (traits_.writeProtected) return Status::writeProtected(Area::data);
  if (!deferred_.ok()) return takeDeferred();
  // A DOS file cannot pass 4 GiB; what would is not written, as on a full disk.
  const std::uint64_t room = kMaxDosFileSize - position_;
  const std::uint32_t wanted =
      static_cast<std::uint32_t>(std::min<std::uint64_t>(data.size(), room));
  const std::uint32_t admitted = ledger_->admit(size_, position_, wanted);
  const std::span<const std::uint8_t> accepted = data.first(admitted);
  Status status;
  std::uint32_t done = 0;
  // A write can join the block when no other handle has the file.
  if (!shared_ &&
      block_.gather(position_, accepted, status, CopyHint::expectedEnd(accepted, position_))) {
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
  if (!deferred_.ok()) return takeDeferred();
  if (Status failed = block_.release(); !failed.ok()) return failed;
  if (!ledger_->canGrow(size_, position_)) return Status::refused(error::accessDenied);
  if (::ftruncate(fd_.get(), position_) != 0) return hostFailure(errno, HostOp::write);
  block_.cut(position_);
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
  if (const Status settled = block_.settle(size_); status.ok()) status = settled;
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
  if (written_ && status.ok() && removedMeanwhile()) status = lateWriteFault();
  // Some file systems report only at the close that written data could not
  // be kept; Linux has released the descriptor whatever close answers.
  if (::close(fd_.release()) != 0 && errno != EINTR && written_ && status.ok()) {
    status = lateWriteFault();
  }
  // A program does not look at what a close answers, only the disk failing
  // reaches it there: data refused after its writes were answered must not
  // pass as a file kept whole.
  if (status.kind == Status::Kind::refused) status = lateWriteFault();
  return status;
}

}  // namespace pc::kernel
