#pragma once

#include <functional>
#include <memory>

#include "pc/kernel/drive.h"

// A drive whose disk another process changes on the host at one moment of a
// run: before the drive's n-th operation (a request on the drive, or on a
// file open on it) the change is made, and the operation then goes to the
// drive as it would have. So the drive always meets the change with a
// request of its own, as it would meet another process's change made at any
// moment while the run still had work on it.
namespace reliability {

class ChangingDrive final : public pc::kernel::Drive {
 public:
  ChangingDrive(std::unique_ptr<pc::kernel::Drive> drive, unsigned operation,
                std::function<void()> change);

  // Whether the change was made, because the run reached that operation.
  bool changed() const { return made_; }

  bool removable() const override { return drive_->removable(); }
  pc::kernel::Status ready() override;
  pc::kernel::Status figures(pc::DiskFigures& figures) override;
  pc::kernel::Status list(const pc::kernel::Path& directory,
                          std::vector<pc::kernel::DirEntry>& entries) override;
  pc::kernel::Status stat(const pc::kernel::Path& path, pc::kernel::DirEntry& entry) override;
  pc::kernel::Status makeDirectory(const pc::kernel::Path& path) override;
  pc::kernel::Status open(const pc::kernel::Path& path, pc::kernel::Access access,
                          std::unique_ptr<pc::kernel::File>& file,
                          pc::kernel::DirEntry& entry) override;
  pc::kernel::Status create(const pc::kernel::Path& path, std::uint8_t attributes,
                            std::unique_ptr<pc::kernel::File>& file,
                            pc::kernel::DirEntry& entry) override;
  pc::kernel::Status remove(const pc::kernel::Path& path) override;
  pc::kernel::Status setAttributes(const pc::kernel::Path& path, std::uint8_t attributes) override;

 private:
  class File;
  // Counts one operation, making the change before the chosen one.
  void tick();
  std::unique_ptr<pc::kernel::File> watched(std::unique_ptr<pc::kernel::File> file);

  std::unique_ptr<pc::kernel::Drive> drive_;
  unsigned remaining_;
  std::function<void()> change_;
  bool made_ = false;
};

}  // namespace reliability
