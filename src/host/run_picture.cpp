#include "host/run_picture.h"

#include <sys/stat.h>
#include <unistd.h>

namespace host {
namespace {

// A name that is only ever a file, never standard output: a drive's path or
// the WAV file's, where "-" is a file of that name.
std::string asFileName(const std::string& path) {
  return path == "-" ? "./-" : path;
}

// What a name of an output or input stands for; "-" is the standard
// descriptor given.
HostObject lookUp(const std::string& path, int dash) {
  return path == "-" ? describeOpenObject(dash) : lookUpHostObject(path);
}

// Whether the run may write through the drive. An image whose owner may not
// write it is a write-protected disk, as the drive treats it.
bool mayWrite(const DrivePlan::Entry& entry, const HostObject& object) {
  if (entry.host.readOnly) return false;
  return !entry.image || (object.mode & S_IWUSR) != 0;
}

}  // namespace

std::string RunPicture::Drive::label() const {
  return std::string("drive ") + entry->letter + ": " + entry->host.path.string();
}

std::optional<std::string> RunPicture::Drive::changeOnHost() const {
  if (!object.exists()) return std::nullopt;
  const HostObject now = lookUpHostObject(asFileName(entry->host.path.string()));
  if (!now.exists()) return "is no longer there";
  if (!now.sameAs(object)) {
    return now.kind == HostObject::Kind::directory ? "is another directory now"
                                                   : "is another file now";
  }
  if (object.kind == HostObject::Kind::file && now.size < object.size) return "was cut short";
  return std::nullopt;
}

RunPicture RunPicture::take(const Options& options, const DrivePlan& plan) {
  RunPicture picture;
  for (const DrivePlan::Entry& entry : plan.drives) {
    if (entry.empty) continue;
    Drive drive;
    drive.entry = &entry;
    drive.object = lookUpHostObject(asFileName(entry.host.path.string()));
    drive.mayWrite = mayWrite(entry, drive.object);
    picture.drives_.push_back(std::move(drive));
  }
  auto output = [&](const std::string& path, const std::string& label) {
    picture.outputs_.push_back({label, path, lookUp(path, STDOUT_FILENO)});
  };
  if (options.screenFile) output(*options.screenFile, "--screen " + *options.screenFile);
  if (options.traceFile) output(*options.traceFile, "--trace " + *options.traceFile);
  if (options.recordFile) output(*options.recordFile, "--record " + *options.recordFile);
  if (options.reportFile) output(*options.reportFile, "--report " + *options.reportFile);
  if (options.sound && options.sound->mode == SoundMode::Wav) {
    output(asFileName(options.sound->wavPath), "--sound wav:" + options.sound->wavPath);
  }
  if (options.screensDir) {
    picture.screens_ = Output{"--screens " + *options.screensDir, *options.screensDir,
                              lookUpHostObject(asFileName(*options.screensDir))};
  }
  if (options.keysFile) {
    picture.keyScript_ =
        Input{"--keys-file " + *options.keysFile, lookUp(*options.keysFile, STDIN_FILENO)};
  }
  return picture;
}

const RunPicture::Output* RunPicture::outputAt(const std::string& path) const {
  const HostObject file = lookUpHostObject(path);
  if (file.kind != HostObject::Kind::file) return nullptr;
  for (const Output& output : outputs_) {
    if (lookUp(output.path, STDOUT_FILENO).sameAs(file)) return &output;
  }
  return nullptr;
}

std::vector<HostId> RunPicture::outputFilesAsOpened() const {
  std::vector<HostId> files;
  for (const Output& output : outputs_) {
    const HostObject now = lookUp(output.path, STDOUT_FILENO);
    if (now.kind == HostObject::Kind::file) files.push_back(now.id);
  }
  return files;
}

}  // namespace host
