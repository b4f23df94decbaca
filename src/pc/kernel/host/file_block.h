#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "pc/kernel/drive.h"

namespace pc::kernel {

// One block of a host file held in memory, as DOS's buffers held sectors:
// small reads are served from a block read ahead, and small writes that
// follow each other gather in it until it is full or the file is wanted
// otherwise. Before a gathered block takes a byte, the host space for it is
// reserved, so a full disk still shows at the write that meets it rather
// than at a flush no program looks at; where the host cannot promise the
// space, writes go straight through and meet the full disk themselves.
class FileBlock {
 public:
  // How far a read goes ahead of the program: a copy through 4 KiB
  // requests goes to the host once for 64 of them, and a floppy, whose disk
  // is looked at again each time a read goes to the host, as seldom.
  static constexpr std::uint32_t kReadAheadBytes = 256 * 1024;
  // How much of a file written in order gathers before it goes to the
  // host. The host takes a write into its page cache in pieces as large as
  // the write, and pieces of 256 KiB cost it markedly less per byte than
  // pieces of 64 KiB or 128 KiB.
  static constexpr std::uint32_t kGatherBytes = 256 * 1024;
  // Both stay small enough that the blocks and the caller's buffer stay in
  // the processor's cache (a copy through blocks of 512 KiB measured
  // slower), and that the blocks of a copy, its source's and its target's,
  // add no more than 512 KiB to what the program holds in memory.
  static constexpr std::uint32_t kBytes = std::max(kReadAheadBytes, kGatherBytes);

  // The memory of blocks, kept from a file that closes for the next one
  // that opens: freed, a block this large goes back to the system, and the
  // next file had its pages faulted in afresh, twice for every file a copy
  // makes. A drive's files share one pool.
  class Pool {
   public:
    using Bytes = std::unique_ptr<std::uint8_t[]>;
    Bytes take();
    void giveBack(Bytes bytes);

   private:
    // As many as a copy holds at once, its source and its target.
    static constexpr std::size_t kKept = 2;
    std::vector<Bytes> spare_;
  };

  // The block of the host file open as `fd`, which outlives it; its memory
  // comes from `pool` and goes back to it.
  FileBlock(int fd, std::shared_ptr<Pool> pool) : fd_(fd), pool_(std::move(pool)) {}
  ~FileBlock();
  FileBlock(const FileBlock&) = delete;
  FileBlock& operator=(const FileBlock&) = delete;

  // Whether a request of this many bytes goes through the block; a larger
  // one gains nothing by it.
  static bool takes(std::size_t bytes) {
    return bytes > 0 && bytes < std::min(kReadAheadBytes, kGatherBytes);
  }

  // Whether a read of `bytes` at `at` is served from what the block holds,
  // without a host call.
  bool holds(std::uint64_t at, std::size_t bytes) const {
    return !dirty_ && at >= start_ && at + bytes <= start_ + length_;
  }

  // Reads at `at` from what the block holds there, or from a block read
  // ahead from `at` when it holds nothing there.
  Status read(std::uint64_t at, std::span<std::uint8_t> buffer, std::uint32_t& count);

  // Takes a write of `data` at `at` when it continues the writes gathered in
  // the block, or when a new gathering can start there, with its space
  // reserved; false leaves the write to the caller. A flush of what was
  // gathered before that the write caused and that failed is the write's:
  // `status` holds it, and the write was not taken. `expectedEnd` is where
  // the file will likely end (CopyHint): space is reserved no further.
  bool gather(std::uint64_t at, std::span<const std::uint8_t> data, Status& status,
              std::optional<std::uint64_t> expectedEnd = std::nullopt);
  // A write of the file failed: what the host allowed may have changed.
  void writeFailed() { sizeLimit_.reset(); }

  // Writes what was gathered out; nothing is gathered afterwards, whatever
  // the host answered. Every read asks first, so a block with nothing
  // gathered answers at once.
  Status flush() { return dirty_ ? writeOut() : Status::success(); }
  // Flushes and forgets what was read ahead too, so that the host file
  // alone holds the bytes: before the file is changed other than through
  // the block, or while another handle may change it.
  Status release();
  // The file was cut at `size`, which gave back the space reserved past it.
  void cut(std::uint64_t size);
  // Flushes and gives back the host space reserved past `size`, the file's
  // end, unless another handle made the file longer meanwhile.
  Status settle(std::uint64_t size);

 private:
  Status writeOut();
  bool reserve(std::uint64_t at, std::uint64_t bytes, std::optional<std::uint64_t> expectedEnd);
  // Where this process may no longer write into a file (RLIMIT_FSIZE),
  // asked once and again only after a write failed.
  std::uint64_t sizeLimit();

  // Taken from the pool at the first small request, and never cleared: only
  // bytes read or gathered into it are ever used.
  std::uint8_t* bytes();

  int fd_;
  std::shared_ptr<Pool> pool_;
  Pool::Bytes bytes_;
  std::uint64_t start_ = 0;  // where in the file bytes_[0] belongs
  std::uint32_t length_ = 0;
  bool dirty_ = false;      // the block holds writes the host has not seen
  bool reservable_ = true;  // the host file system can reserve space
  std::optional<std::uint64_t> sizeLimit_;
  // The latest reservation, and the furthest any reached.
  std::uint64_t reservedFrom_ = 0;
  std::uint64_t reservedEnd_ = 0;
  std::uint64_t reservedPast_ = 0;
};

}  // namespace pc::kernel
