#include "host/output_clash.h"

#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/usage_error.h"

namespace host {
namespace {

// A file the run writes or reads, by what the host knows it as.
struct Use {
  std::string label;  // as the user named it: "--trace c.img", "the disk of drive C:"
  dev_t device = 0;
  ino_t inode = 0;
  bool written = false;
};

// What the host knows of a name; "-" is the standard descriptor given, output
// for the outputs and input for the key script.
std::optional<struct stat> lookUp(const std::string& path, int dash = STDOUT_FILENO) {
  struct stat info {};
  const int result = path == "-" ? ::fstat(dash, &info) : ::stat(path.c_str(), &info);
  if (result != 0) return std::nullopt;
  return info;
}

// A name that is only ever a file, never standard output: a drive's path or
// the WAV file's, where "-" is a file of that name.
std::string asFileName(const std::string& path) {
  return path == "-" ? "./-" : path;
}

// The file behind a name, when it is one whose contents a second writer
// would spoil. A name that does not exist yet is a new file that nothing else
// can be.
std::optional<std::pair<dev_t, ino_t>> fileBehind(const std::string& path, int dash) {
  const auto info = lookUp(path, dash);
  if (!info || (!S_ISREG(info->st_mode) && !S_ISBLK(info->st_mode))) return std::nullopt;
  return std::make_pair(info->st_dev, info->st_ino);
}

// The device numbers under which a terminal run's terminal may be named:
// /dev/tty, and the terminal itself as the standard descriptors that were
// not redirected reach it (tcgetsid answers only for the controlling
// terminal).
std::vector<dev_t> terminalDevices() {
  std::vector<dev_t> devices;
  struct stat info {};
  if (::stat("/dev/tty", &info) == 0 && S_ISCHR(info.st_mode)) devices.push_back(info.st_rdev);
  for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (::isatty(fd) == 1 && ::tcgetsid(fd) != -1 && ::fstat(fd, &info) == 0) {
      devices.push_back(info.st_rdev);
    }
  }
  return devices;
}

bool isTerminal(const std::string& path, const std::vector<dev_t>& terminal) {
  const auto info = lookUp(path);
  if (!info || !S_ISCHR(info->st_mode)) return false;
  return std::find(terminal.begin(), terminal.end(), info->st_rdev) != terminal.end();
}

void add(std::vector<Use>& uses, const std::string& path, std::string label, bool written,
         int dash = STDOUT_FILENO) {
  if (const auto file = fileBehind(path, dash)) {
    uses.push_back({std::move(label), file->first, file->second, written});
  }
}

// The screens are new files in their directory: inside a drive's directory
// they would be files on that disk, which the program may read, list or
// overwrite.
void refuseScreensInDrives(const std::string& screens, const std::vector<DriveOption>& drives) {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path where = fs::weakly_canonical(fs::absolute(screens, error), error);
  if (error) return;
  for (const DriveOption& drive : drives) {
    std::error_code missing;
    const fs::path root = fs::canonical(asFileName(drive.path), missing);
    if (missing || !fs::is_directory(root, missing)) continue;
    const auto [rootEnd, whereAt] =
        std::mismatch(root.begin(), root.end(), where.begin(), where.end());
    if (rootEnd == root.end()) {
      throw UsageError("--screens " + screens + " is inside the disk of drive " + drive.letter +
                       ":");
    }
  }
}

}  // namespace

void refuseClashingOutputs(const Options& options) {
  std::vector<Use> uses;
  // Several "-" share the one descriptor of standard output, so what they
  // write follows one another there; they count as one output.
  bool standardOutputSeen = false;
  // In a terminal run the terminal shows the installer's own screen, which
  // any other output written there would break up, and the screen dump
  // written there before the terminal is given back would be wiped with the
  // alternate screen.
  const std::vector<dev_t> terminal = options.scripted() ? std::vector<dev_t>{} : terminalDevices();
  auto output = [&](const std::string& path, const std::string& label) {
    if (!terminal.empty() && isTerminal(path, terminal)) {
      throw UsageError(label +
                       ": that is the terminal the installer draws on; redirect standard output "
                       "or name a file");
    }
    if (path == "-") {
      if (standardOutputSeen) return;
      standardOutputSeen = true;
    }
    add(uses, path, label, true);
  };
  if (options.screenFile) output(*options.screenFile, "--screen " + *options.screenFile);
  if (options.traceFile) output(*options.traceFile, "--trace " + *options.traceFile);
  if (options.recordFile) output(*options.recordFile, "--record " + *options.recordFile);
  if (options.reportFile) output(*options.reportFile, "--report " + *options.reportFile);
  if (options.sound && options.sound->mode == SoundMode::Wav) {
    output(asFileName(options.sound->wavPath), "--sound wav:" + options.sound->wavPath);
  }
  for (const DriveOption& drive : options.drives) {
    add(uses, asFileName(drive.path), std::string("the disk of drive ") + drive.letter + ":",
        false);
  }
  if (options.keysFile) {
    add(uses, *options.keysFile, "--keys-file " + *options.keysFile, false, STDIN_FILENO);
  }
  if (options.screensDir) refuseScreensInDrives(*options.screensDir, options.drives);
  for (std::size_t i = 0; i < uses.size(); ++i) {
    for (std::size_t j = i + 1; j < uses.size(); ++j) {
      const bool same = uses[i].device == uses[j].device && uses[i].inode == uses[j].inode;
      if (same && (uses[i].written || uses[j].written)) {
        throw UsageError(uses[i].label + " and " + uses[j].label + " are the same file");
      }
    }
  }
}

}  // namespace host
