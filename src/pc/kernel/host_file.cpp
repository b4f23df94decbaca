/*
 * Serves reads, writes, truncation and closing of an open host file at a position and size held in
 * the object, not by the host descriptor. A write first takes clusters from the shared space
 * ledger and gives back those the host did not fill, and a truncation settles its change there
 * too. Both mark the file as written, which close turns into the archive mark.
 */
#include "pc/kernel/host_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

#include "pc/kernel/dos_time.h"
#include "pc/kernel/host_attributes.h"
#include "pc/kernel/host_errors.h"

namespace pc::kernel {

namespace {

constexpr std::uint64_t kMaxDosSize = 0xFFFFFFFFu;

Status writeProtect(Area area) {
  return Status::deviceError(device::writeProtect, area, true);
}

}  // namespace

std::uint32_t HostFile::size() const {
  // A host file of 5 GiB reports 0xFFFFFFFF here, while size_ keeps the true length for the
  // end-of-file and cluster sums.
  return static_cast<std::uint32_t>(std::min(size_, kMaxDosSize));
}

Status HostFile::read(std::span<std::uint8_t> buffer, std::uint32_t& count) {
  count = 0;
  // At or past the end there is nothing to fail on, so even a bad file then gives a count of 0 and
  // success.
  if (traits_.bad && !buffer.empty() && position_ < size_) {
    return Status::deviceError(device::dataError, Area::data, false);
  }
  while (count < buffer.size()) {
    const ssize_t got = ::pread(fd_.get(), buffer.data() + count, buffer.size() - count,
                                static_cast<off_t>(position_) + count);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return hostFailure(errno, HostOp::read);
    if (got == 0) break;
    count += static_cast<std::uint32_t>(got);
  }
  // Moved only after the loop, so a read that fails midway leaves the position where it was.
  position_ += count;
  return Status::success();
}

Status HostFile::write(std::span<const std::uint8_t> data, std::uint32_t& count) {
  count = 0;
  if (traits_.writeProtected) return writeProtect(Area::data);
  // A DOS file cannot pass 4 GiB; what would is not written, as on a full disk.
  const std::uint64_t room = kMaxDosSize - position_;
  const std::uint32_t wanted =
      static_cast<std::uint32_t>(std::min<std::uint64_t>(data.size(), room));
  const std::uint32_t admitted = ledger_->admit(size_, position_, wanted);
  std::uint32_t done = 0;
  Status status;
  while (done < admitted) {
    const ssize_t put = ::pwrite(fd_.get(), data.data() + done, admitted - done,
                                 static_cast<off_t>(position_) + done);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) {
      // A full host disk answers with the short count, like any full disk.
      if (errno != ENOSPC && errno != EDQUOT) status = hostFailure(errno, HostOp::write);
      break;
    }
    done += static_cast<std::uint32_t>(put);
  }
  const auto endAfter = [&](std::uint32_t bytes) {
    // Writing no bytes leaves the size alone, even when the position lies past the end.
    return bytes == 0 ? size_ : std::max<std::uint64_t>(size_, std::uint64_t{position_} + bytes);
  };
  const std::uint64_t reservedEnd = endAfter(admitted);
  const std::uint64_t end = endAfter(done);
  // With 4096-byte clusters, an empty file and 10000 bytes admitted, three clusters are taken; if
  // the host stores only 5000, one goes back.
  ledger_->resized(reservedEnd, end);
  size_ = end;
  position_ += done;
  count = done;
  if (done > 0) written_ = true;
  return status;
}

Status HostFile::truncate() {
  if (traits_.writeProtected) return writeProtect(Area::data);
  // The position may lie past the end, where truncating grows the file, so space is checked before
  // the host file changes.
  if (!ledger_->canGrow(size_, position_)) return Status::refused(5);
  if (::ftruncate(fd_.get(), position_) != 0) return hostFailure(errno, HostOp::write);
  ledger_->resized(size_, position_);
  size_ = position_;
  written_ = true;
  return Status::success();
}

Status HostFile::close(std::optional<Stamp> stamp) {
  if (!fd_.valid()) return Status::success();
  if (stamp) {
    if (traits_.writeProtected) return writeProtect(Area::directory);
    const timespec times[2] = {{0, UTIME_OMIT}, {timeOf(*stamp), 0}};
    // Only a file's owner may set its time; DOS has no such rule, and a
    // stamp that cannot be kept is not worth failing the close for.
    if (::futimens(fd_.get(), times) != 0 && errno == EIO) {
      return hostFailure(EIO, HostOp::write);
    }
  }
  // Needs the descriptor, so it comes before the reset.
  if (written_) markArchived(fd_.get());
  fd_.reset();
  return Status::success();
}

}  // namespace pc::kernel
