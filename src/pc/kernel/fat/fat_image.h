#pragma once

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "pc/kernel/drive.h"
#include "pc/kernel/fat/medium_check.h"

// The image file or block device behind a FAT drive, seen as the byte range
// of its volume. Every transfer is checked against that range before it
// reaches the file, so no request can touch the file outside the volume or
// make it grow.
//
// Writes of file data to an image file that continue each other are
// gathered into one transfer (a file written in order fills whole runs of
// neighbouring clusters), which goes out when it is full, when a write
// elsewhere or of anything but data comes, and at flush(). So the data of a
// file always reaches the image before the FAT and the directory entry that
// name it. Reads see what is gathered. A block device writes each request
// when it is made, so that a failing disk shows at the request.
namespace pc::kernel {

class FatImage {
 public:
  // Takes ownership of an open descriptor. `blockBytes` is the unit a device
  // opened with O_DIRECT must be addressed in (its logical block size):
  // every transfer then becomes one pread or pwrite of the whole blocks that
  // cover it, through a buffer aligned to that unit. 1 for an image file.
  FatImage(int fd, bool writable, std::uint32_t blockBytes = 1);
  // Writes out what is gathered; a failure there is lost with the image.
  ~FatImage();
  FatImage(const FatImage&) = delete;
  FatImage& operator=(const FatImage&) = delete;

  int fd() const { return fd_; }
  bool writable() const { return writable_; }

  // Whether a transfer found the medium gone (no disk in the drive, or the
  // device removed). What was read before may not be the disk in the drive
  // now, so from then on every transfer is refused as not ready: a file
  // still open on the old disk can never read or write the next one through
  // the old FAT. The drive reads the disk anew, through a new image.
  bool mediumLost() const { return mediumLost_; }
  // For the disk of a floppy drive: whether something else has written to
  // the image file, or changed its mode, since it was opened or last written
  // here (another disk copied over it in place, or the disk changed in
  // another machine). That is a disk taken out and put back, and what is
  // known of the old one no longer holds, so the medium counts as lost from
  // then on, also for the transfers of files still open on it. Never for a
  // block device, whose times say nothing about its disk, nor for an image
  // that is not watched.
  void watchForChanges() { watching_ = true; }
  // For the disk of a fixed drive that is an image file at `path`: from the
  // call on, every transfer first looks whether the path still names this
  // file, whole. A file that another process cut short (to less than the
  // volume), removed or renamed another file over, or whose path comes to
  // name another file, is a disk gone from under the run, as is one that
  // markGone() was told of. Every transfer then fails as a read or write
  // fault: what is written would go into a file nobody reaches, or grow one
  // that is no FAT volume any more.
  void watchForRemoval(std::string path) { guardedPath_ = std::move(path); }
  void markGone() { gone_ = true; }
  // For the disk of a floppy drive that is a block device, which tells
  // nothing when its disk is swapped: from the call on (made once the volume
  // is set), a transfer or a question after two seconds without one first
  // reads the device's first sector and the volume's boot sector again, and
  // a disk whose sectors differ from those read here is a disk changed.
  // `now` is the time of transfers, steady_clock when empty.
  void checkMedium(MonotonicNow now);
  // Whether the disk was found changed, by either means; once it was, the
  // medium counts as lost.
  bool changedElsewhere() const;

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
  // Writes out the data gathered so far, as a write of it would have failed
  // when it does; nothing is gathered afterwards, whatever the host answered.
  Status flush();

  // Raw access to the whole file, for finding the volume.
  bool readRaw(std::uint64_t offset, std::span<std::uint8_t> buffer) const;

 private:
  bool inside(std::uint64_t offset, std::uint64_t length) const {
    return offset <= length_ && length <= length_ - offset;
  }
  // Transfers at a byte offset of the file: 0, or the errno of the failure
  // (-1 for a read that met the end of the file, or a write that wrote
  // nothing).
  int readAt(std::uint64_t offset, std::span<std::uint8_t> buffer) const;
  int writeAt(std::uint64_t offset, std::span<const std::uint8_t> data);
  // A checked write of a volume offset straight to the file.
  Status writeNow(std::uint64_t offset, std::span<const std::uint8_t> data, Area area);
  // Whether a write of `length` bytes of `area` is gathered rather than
  // made at once.
  bool gathers(std::uint64_t offset, std::uint64_t length, Area area) const;
  // The medium check's reads, at offsets of the file.
  MediumCheck::Reader markReader() const;
  Status failure(int err, Area area, Transfer transfer) const;
  // What the host last said of the image file: its size, and the times that
  // every write and change of mode moves.
  struct FileState {
    std::int64_t size = 0;
    std::int64_t modified = 0;  // nanoseconds
    std::int64_t changed = 0;
    bool regular = false;
    bool operator==(const FileState&) const = default;
  };
  FileState currentState() const;
  // Noted again, also in a const request, after writes of this process.
  void noteState() const;
  // Whether another drive of this process has written the image file since
  // this one last noted its state.
  bool writtenByAnotherDrive() const;
  // Whether the fixed disk's file is gone or cut short under the run.
  bool goneFromHost() const;
  // A read or write of `length` bytes at a volume offset: refused outside
  // the volume or once the medium is lost, else `operation` at the file
  // offset, its errno turned into a status.
  template <class Operation>
  Status transferChecked(std::uint64_t offset, std::uint64_t length, Area area, Transfer transfer,
                         Operation&& operation) const;

  int fd_ = -1;
  bool writable_ = false;
  std::uint32_t blockBytes_ = 1;
  mutable bool mediumLost_ = false;
  std::uint64_t base_ = 0;
  std::uint64_t length_ = 0;
  bool watching_ = false;
  mutable FileState state_;
  // The image file by device and inode, for the count of writes that this
  // process's drives make to it, and that count when the state was noted.
  std::pair<dev_t, ino_t> file_{};
  mutable std::uint64_t writesSeen_ = 0;
  std::string guardedPath_;  // of a fixed disk's image
  mutable bool gone_ = false;
  // Each check reads and notes the time of transfers, also in a const
  // request.
  mutable std::unique_ptr<MediumCheck> mediumCheck_;
  // Data written and not yet passed to the file, from the volume offset
  // gatheredAt_ on; allocated at the first write gathered.
  std::vector<std::uint8_t> gathered_;
  std::uint64_t gatheredAt_ = 0;
};

// What a failed transfer of an image file or a disk device is to DOS (`err`
// an errno): no medium, or a device that went away, is a drive that is not
// ready; a medium the device cannot read is unknown media; a device that
// refuses writes is a write-protected disk; any other failure is a read or
// write fault.
Status transferFailure(int err, Area area, Transfer transfer);

}  // namespace pc::kernel
