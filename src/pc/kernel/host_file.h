#pragma once

#include <memory>

#include "pc/kernel/drive.h"
#include "pc/kernel/host_fd.h"
#include "pc/kernel/space_ledger.h"

namespace pc::kernel {

// A host file behind a DOS handle. It keeps its own position and size, so a
// read or a write is one host call with no seeking.
class HostFile final : public File {
 public:
  struct Traits {
    bool writeProtected = false;  // the drive's disk is
    bool bad = false;             // every read fails as a bad sector does
  };

  HostFile(HostFd fd, std::uint64_t size, Traits traits, std::shared_ptr<SpaceLedger> ledger)
      : fd_(std::move(fd)), size_(size), traits_(traits), ledger_(std::move(ledger)) {}

  Status read(std::span<std::uint8_t> buffer, std::uint32_t& count) override;
  Status write(std::span<const std::uint8_t> data, std::uint32_t& count) override;
  Status truncate() override;
  std::uint32_t position() const override { return position_; }
  void seek(std::uint32_t position) override { position_ = position; }
  std::uint32_t size() const override;
  Status close(std::optional<Stamp> stamp) override;

 private:
  HostFd fd_;
  std::uint64_t size_ = 0;
  std::uint32_t position_ = 0;
  Traits traits_;
  std::shared_ptr<SpaceLedger> ledger_;
  bool written_ = false;
};

}  // namespace pc::kernel
