#pragma once

#include <sys/types.h>

#include <memory>
#include <optional>
#include <vector>

#include "pc/kernel/drive.h"
#include "pc/kernel/host/host_fd.h"
#include "pc/kernel/host/space_ledger.h"

namespace pc::kernel {

// A host file behind a DOS handle. It keeps its own position and size, so a
// read or a write is one host call with no seeking.
//
// Small requests go through one block of its own, as DOS's buffers did: reads
// are served from a block read ahead, writes gather in the block until it is
// full or something else needs the file (a read, a seek away from its end, a
// truncation, the close). What the program sees stays exact: the host space
// for a gathered block is reserved before the first write into it is
// accepted, so a full disk still shows at the write that meets it, and a
// host file open through two handles at once is read and written directly.
class HostFile final : public File {
 public:
  // The largest file DOS can hold: its sizes and positions are 32 bits.
  static constexpr std::uint64_t kMaxSize = 0xFFFFFFFFu;

  struct Traits {
    bool writeProtected = false;  // the drive's disk is
    // Reads that reach this offset fail as a bad sector does.
    std::optional<std::uint32_t> badFrom;
  };

  HostFile(HostFd fd, std::uint64_t size, Traits traits, std::shared_ptr<SpaceLedger> ledger);
  ~HostFile() override;
  HostFile(const HostFile&) = delete;
  HostFile& operator=(const HostFile&) = delete;

  Status read(std::span<std::uint8_t> buffer, std::uint32_t& count) override;
  Status write(std::span<const std::uint8_t> data, std::uint32_t& count) override;
  Status truncate() override;
  std::uint32_t position() const override { return position_; }
  void seek(std::uint32_t position) override { position_ = position; }
  std::uint32_t size() const override;
  Status close(std::optional<Stamp> stamp) override;

  // Another handle opened the same host file, or the last other one closed.
  void setShared(bool shared);

 private:
  struct Identity {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const Identity&) const = default;
  };

  Status readAt(std::uint8_t* into, std::uint32_t length, std::uint64_t at, std::uint32_t& count);
  // Whether the host file has no name left (removed from outside).
  bool removedMeanwhile() const;
  Status readThroughBlock(std::span<std::uint8_t> buffer, std::uint32_t& count);
  bool gather(std::span<const std::uint8_t> data, Status& status);
  bool reserve(std::uint64_t at);
  std::uint32_t writeDirect(std::span<const std::uint8_t> data, Status& status);
  // Writes the gathered block out; the block is empty afterwards whatever
  // the host answered.
  Status flush();
  // Flushes and gives back host space reserved past the end.
  Status settle();
  // A failure that surfaced outside any request, reported by the next one.
  Status takeDeferred();
  // Drops out of the table of open host files.
  void leave();

  HostFd fd_;
  std::uint64_t size_ = 0;
  std::uint32_t position_ = 0;
  Traits traits_;
  std::shared_ptr<SpaceLedger> ledger_;
  bool written_ = false;

  Identity identity_;
  bool shared_ = false;
  // Allocated at the first small request, and never cleared: only bytes read
  // or gathered into it are ever used.
  std::unique_ptr<std::uint8_t[]> block_;
  std::uint64_t blockStart_ = 0;  // where in the file block_[0] belongs
  std::uint32_t blockLength_ = 0;
  bool dirty_ = false;      // the block holds writes the host has not seen
  bool reservable_ = true;  // the host file system can reserve space
  // The latest reservation, and the furthest any reached.
  std::uint64_t reservedFrom_ = 0;
  std::uint64_t reservedEnd_ = 0;
  std::uint64_t reservedPast_ = 0;
  Status deferred_;
};

}  // namespace pc::kernel
