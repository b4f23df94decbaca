#include "host/second_look.h"

#include <sys/stat.h>

namespace host {
namespace {

const RunPicture::Drive* driveOf(const RunPicture& picture, std::uint8_t drive) {
  for (const RunPicture::Drive& candidate : picture.drives()) {
    if (candidate.entry->letter == static_cast<char>('A' + drive)) return &candidate;
  }
  return nullptr;
}

// The drive the program was installing onto: the target's, else that of
// the directory it made, else that of the first destination it named.
std::optional<std::uint8_t> targetDrive(const Ending& ending) {
  if (ending.target) return ending.target->drive;
  if (ending.made) return ending.made->drive;
  for (const FileOutcome& file : ending.files) {
    if (file.installed) return file.installed->drive;
  }
  return std::nullopt;
}

std::string diskText(const RunPicture::Drive& drive) {
  const std::string path = drive.entry->host.path.string();
  if (!drive.entry->image) return "the directory " + path;
  return S_ISBLK(drive.object.mode) ? "the disk device " + path : "the disk image " + path;
}

}  // namespace

void lookAgainAtTheHost(Ending& ending, const RunPicture& picture) {
  const std::optional<std::uint8_t> letter = targetDrive(ending);
  const RunPicture::Drive* drive = letter ? driveOf(picture, *letter) : nullptr;
  if (drive == nullptr) return;
  if (const std::optional<std::string> change = drive->changeOnHost()) {
    ending.diskChange = DiskChange{diskText(*drive), *change};
    return;
  }
  // Inside an image every file's host path is the image itself, which no
  // output may be.
  if (drive->entry->image) return;
  for (FileOutcome& file : ending.files) {
    if (!file.present || !file.hostPath) continue;
    if (const RunPicture::Output* output = picture.outputAt(file.hostPath->string())) {
      file.output = output->label;
    }
  }
}

}  // namespace host
