/*
 * Wraps a drive and the files opened on it, and counts the operations on both with one shared
 * counter. Counted calls go through tick() first and then to the wrapped object, whose status
 * comes back unaltered. The change is therefore on the disk before the chosen operation runs, and
 * that operation is the first to meet it.
 */
#include "changing_drive.h"

#include <utility>

namespace reliability {

using pc::kernel::Status;

class ChangingDrive::File final : public pc::kernel::File {
 public:
  File(std::unique_ptr<pc::kernel::File> file, ChangingDrive& drive)
      : file_(std::move(file)), drive_(drive) {}

  Status read(std::span<std::uint8_t> buffer, std::uint32_t& count) override {
    drive_.tick();
    return file_->read(buffer, count);
  }
  Status write(std::span<const std::uint8_t> data, std::uint32_t& count) override {
    drive_.tick();
    return file_->write(data, count);
  }
  Status truncate() override {
    drive_.tick();
    return file_->truncate();
  }
  // Position, seek, size and sharing pass through uncounted, so they never bring on the change.
  std::uint32_t position() const override { return file_->position(); }
  void seek(std::uint32_t position) override { file_->seek(position); }
  std::uint32_t size() const override { return file_->size(); }
  void setShared(bool shared) override { file_->setShared(shared); }
  Status close(std::optional<pc::Stamp> stamp) override {
    drive_.tick();
    return file_->close(stamp);
  }

 private:
  std::unique_ptr<pc::kernel::File> file_;
  // The counter lives in the drive, so the drive must outlive each file it hands out.
  ChangingDrive& drive_;
};

ChangingDrive::ChangingDrive(std::unique_ptr<pc::kernel::Drive> drive, unsigned operation,
                             std::function<void()> change)
    : drive_(std::move(drive)), remaining_(operation), change_(std::move(change)) {}

void ChangingDrive::tick() {
  // Zero means that the change is already made, or was never wanted when the drive was built with
  // 0. Without this return the unsigned counter would wrap round and start again.
  if (remaining_ == 0) return;
  // With operation 3, two calls pass with 2 and then 1 remaining, and the third makes the change.
  if (--remaining_ == 0) {
    change_();
    made_ = true;
  }
}

std::unique_ptr<pc::kernel::File> ChangingDrive::watched(std::unique_ptr<pc::kernel::File> file) {
  // A null file stays null, so callers can still tell that there is none.
  if (!file) return file;
  return std::make_unique<File>(std::move(file), *this);
}

Status ChangingDrive::ready() {
  tick();
  return drive_->ready();
}

Status ChangingDrive::figures(pc::DiskFigures& figures) {
  tick();
  return drive_->figures(figures);
}

Status ChangingDrive::list(const pc::kernel::Path& directory,
                           std::vector<pc::kernel::DirEntry>& entries) {
  tick();
  return drive_->list(directory, entries);
}

Status ChangingDrive::stat(const pc::kernel::Path& path, pc::kernel::DirEntry& entry) {
  tick();
  return drive_->stat(path, entry);
}

Status ChangingDrive::makeDirectory(const pc::kernel::Path& path) {
  tick();
  return drive_->makeDirectory(path);
}

Status ChangingDrive::open(const pc::kernel::Path& path, pc::kernel::Access access,
                           std::unique_ptr<pc::kernel::File>& file, pc::kernel::DirEntry& entry) {
  tick();
  const Status status = drive_->open(path, access, file, entry);
  // Wrapped whatever the status is, so later reads, writes, truncation and closing of this file
  // count too.
  file = watched(std::move(file));
  return status;
}

Status ChangingDrive::create(const pc::kernel::Path& path, std::uint8_t attributes,
                             std::unique_ptr<pc::kernel::File>& file, pc::kernel::DirEntry& entry) {
  tick();
  const Status status = drive_->create(path, attributes, file, entry);
  file = watched(std::move(file));
  return status;
}

Status ChangingDrive::remove(const pc::kernel::Path& path) {
  tick();
  return drive_->remove(path);
}

Status ChangingDrive::setAttributes(const pc::kernel::Path& path, std::uint8_t attributes) {
  tick();
  return drive_->setAttributes(path, attributes);
}

}  // namespace reliability
