/*
 * Answers every request that needs a disk with one and the same device error, built by a single
 * private helper. The class holds no state, so no call changes a later answer, and output
 * arguments stay as the caller passed them.
 */
#pragma once

#include "pc/kernel/drive.h"

namespace pc::kernel {

// A removable drive with no disk in it, ever: a floppy drive left empty.
class EmptyDrive final : public Drive {
 public:
  bool removable() const override { return true; }
  Status ready() override { return notReady(); }
  Status figures(DiskFigures&) override { return notReady(); }
  Status list(const Path&, std::vector<DirEntry>&) override { return notReady(); }
  Status stat(const Path&, DirEntry&) override { return notReady(); }
  Status makeDirectory(const Path&) override { return notReady(); }
  Status open(const Path&, Access, std::unique_ptr<File>&, DirEntry&) override {
    return notReady();
  }
  Status create(const Path&, std::uint8_t, std::unique_ptr<File>&, DirEntry&) override {
    return notReady();
  }
  Status remove(const Path&) override { return notReady(); }
  Status setAttributes(const Path&, std::uint8_t) override { return notReady(); }

 private:
  static Status notReady() {
    // Reported as a failed read of the directory area, even for calls that would write.
    return Status::deviceError(device::notReady, Area::directory, Transfer::read);
  }
};

}  // namespace pc::kernel
