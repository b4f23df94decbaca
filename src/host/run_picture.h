#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/drive_setup.h"
#include "host/host_object.h"
#include "host/options.h"

namespace host {

// Everything a run touches on the host, each known by what it is there
// (host_object.h) rather than by the name it was given: the drives'
// directories, images and devices, the outputs the run writes and the key
// script it reads. The drive locks, the clash checks and the outputs' shield
// against DOS requests all read this one picture, so two names of one object
// never pass for two objects: a loop device and the file behind it are one
// disk, and a trace named through a link into a drive is a file of that
// drive.
class RunPicture {
 public:
  struct Drive {
    const DrivePlan::Entry* entry = nullptr;
    HostObject object;
    // The run may write through this drive: it is not `readonly`, and an
    // image or device is not write-protected on the host (an image whose
    // owner may not write it, a read-only block device).
    bool mayWrite = false;

    std::string label() const;  // "drive C: PATH"
    // What another process has done to the drive's directory, image or
    // device since the picture was taken, looked at now: "is no longer
    // there", "is another file now", "was cut short"; nothing when it is
    // the object the run began with, whole. The run itself never grows or
    // shrinks an image, so a smaller one was cut by someone else.
    std::optional<std::string> changeOnHost() const;
  };
  struct Output {
    std::string label;  // "--trace FILE", as the option named it
    std::string path;   // as it is opened; "-" for standard output
    HostObject object;
  };
  struct Input {
    std::string label;  // "--keys-file FILE"
    HostObject object;
  };

  // Looks at every object the options and the plan name.
  static RunPicture take(const Options& options, const DrivePlan& plan);

  const std::vector<Drive>& drives() const { return drives_; }
  const std::vector<Output>& outputs() const { return outputs_; }
  const std::optional<Input>& keyScript() const { return keyScript_; }
  // --screens DIR: the directory the storyboard's files are made in.
  const std::optional<Output>& screens() const { return screens_; }

  // The regular files the outputs are, looked at again once they are open
  // (an output made by its open is only there from then on). Standard output
  // counts when it is such a file.
  std::vector<HostId> outputFilesAsOpened() const;
  // The output that the host name `path` reaches now, if it reaches one
  // (through any of its names): a file of a drive that holds an output
  // rather than anything the program wrote.
  const Output* outputAt(const std::string& path) const;

 private:
  std::vector<Drive> drives_;
  std::vector<Output> outputs_;
  std::optional<Input> keyScript_;
  std::optional<Output> screens_;
};

}  // namespace host
