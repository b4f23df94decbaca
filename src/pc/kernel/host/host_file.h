#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "pc/kernel/drive.h"
#include "pc/kernel/host/file_block.h"
#include "pc/kernel/host/host_fd.h"
#include "pc/kernel/host/space_ledger.h"

namespace pc::kernel {

// A host file behind a DOS handle. It keeps its own position and size, so a
// read or a write is one host call with no seeking.
//
// Small requests go through a block of its own (FileBlock), as DOS's
// buffers did. What the program sees stays exact: a full disk still shows
// at the write that meets it, and while another handle holds the same host
// file, every request goes to the host directly.
class HostFile final : public File {
 public:
  struct Traits {
    bool writeProtected = false;  // the drive's disk is
    // Reads that reach this offset fail as a bad sector does.
    std::optional<std::uint32_t> badFrom;
    // For a removable disk: whether it is still in the drive, asked before
    // every read that reaches the host. A disk taken out fails the read as
    // not ready, rather than letting the copy read on from the open file.
    std::function<bool()> diskStillIn;
  };

  HostFile(HostFd fd, std::uint64_t size, Traits traits, std::shared_ptr<SpaceLedger> ledger,
           std::shared_ptr<FileBlock::Pool> blocks);
  ~HostFile() override;
  HostFile(const HostFile&) = delete;
  HostFile& operator=(const HostFile&) = delete;

  Status read(std::span<std::uint8_t> buffer, std::uint32_t& count) override;
  Status write(std::span<const std::uint8_t> data, std::uint32_t& count) override;
  Status truncate() override;
  std::uint32_t position() const override { return position_; }
  void seek(std::uint32_t position) override { position_ = position; }
  std::uint32_t size() const override;
  void setShared(bool shared) override;
  Status close(std::optional<Stamp> stamp) override;

 private:
  // Whether the host file has no name left (removed from outside).
  bool removedMeanwhile() const;
  std::uint32_t writeDirect(std::span<const std::uint8_t> data, Status& status);
  // A failure that surfaced outside any request, reported by the next one.
  Status takeDeferred();

  HostFd fd_;
  std::uint64_t size_ = 0;
  std::uint32_t position_ = 0;
  Traits traits_;
  std::shared_ptr<SpaceLedger> ledger_;
  bool written_ = false;
  bool shared_ = false;
  FileBlock block_;
  Status deferred_;
};

}  // namespace pc::kernel
