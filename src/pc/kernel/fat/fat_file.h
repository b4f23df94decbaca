#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "pc/kernel/drive.h"
#include "pc/kernel/fat/fat_volume.h"

namespace pc::kernel {

// A file of a FAT image behind a DOS handle. The volume is held for as long
// as the file is open, so a floppy image changed meanwhile leaves the open
// file on the disk it was opened on, as a real drive would not, but safely.
//
// What the file holds back (its data gathered for the image, its chain and
// entry in memory) goes to the image at the close; a file destroyed without
// one, at the end of a run, commits it then.
class FatFile final : public File {
 public:
  struct Traits {
    Access access = Access::readWrite;
    // Reads that reach this offset fail as a bad sector does.
    std::optional<std::uint32_t> badFrom;
  };

  FatFile(std::shared_ptr<FatVolume> volume, std::shared_ptr<FatNode> node, Traits traits,
          std::function<Stamp()> now)
      : volume_(std::move(volume)), node_(std::move(node)), traits_(traits), now_(std::move(now)) {}
  ~FatFile() override;
  FatFile(const FatFile&) = delete;
  FatFile& operator=(const FatFile&) = delete;

  Status read(std::span<std::uint8_t> buffer, std::uint32_t& count) override;
  Status write(std::span<const std::uint8_t> data, std::uint32_t& count) override;
  Status truncate() override;
  std::uint32_t position() const override { return position_; }
  void seek(std::uint32_t position) override { position_ = position; }
  std::uint32_t size() const override { return node_ ? node_->entry.size() : 0; }
  // Handles on one file share its node, so each sees what another wrote.
  void setShared(bool) override {}
  // A close whose commit fails keeps the file, so that a retry of the
  // close commits it again.
  Status close(std::optional<Stamp> stamp) override;

 private:
  std::shared_ptr<FatVolume> volume_;
  std::shared_ptr<FatNode> node_;
  Traits traits_;
  std::function<Stamp()> now_;
  std::uint32_t position_ = 0;
};

}  // namespace pc::kernel
