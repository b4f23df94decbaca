#include "host/output_clash.h"

#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "host/usage_error.h"
#include "pc/kernel/dos_name.h"

namespace host {
namespace fs = std::filesystem;

namespace {

// How many entries of a write-protected or floppy drive are looked through
// for another name of an output that has several: a floppy holds a few
// hundred at most, and a tree larger than this is taken to hold it.
constexpr std::size_t kEntriesSearched = 100000;

// A file or a name not there yet: what a second writer would spoil. A
// terminal, a pipe or a device other than a disk takes any number of them.
bool isFile(const HostObject& object) {
  return object.kind == HostObject::Kind::file || object.kind == HostObject::Kind::blockDevice ||
         object.kind == HostObject::Kind::missing;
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
  struct stat info {};
  const int result = path == "-" ? ::fstat(STDOUT_FILENO, &info) : ::stat(path.c_str(), &info);
  if (result != 0 || !S_ISCHR(info.st_mode)) return false;
  return std::find(terminal.begin(), terminal.end(), info.st_rdev) != terminal.end();
}

// Where open(2) of the path lands, as an absolute path without links: the
// object itself, or for a name not there yet the name in the real
// directory that a create would make it in (through a link that leads
// nowhere, too).
std::optional<fs::path> landingOf(const std::string& path) {
  std::error_code error;
  fs::path at = fs::absolute(path, error);
  if (error) return std::nullopt;
  for (int links = 0; links < 40; ++links) {
    const fs::file_status status = fs::symlink_status(at, error);
    if (error && !fs::exists(status)) break;
    if (!fs::is_symlink(status)) {
      const fs::path real = fs::canonical(at, error);
      return error ? std::nullopt : std::optional<fs::path>(real);
    }
    const fs::path target = fs::read_symlink(at, error);
    if (error) return std::nullopt;
    at = target.is_absolute() ? target : at.parent_path() / target;
  }
  const fs::path directory = fs::canonical(at.parent_path(), error);
  if (error || at.filename().empty()) return std::nullopt;
  return directory / at.filename();
}

// The names from the directory `root` down to `landing`, when it lies in
// that directory's tree (also through a bind mount of it).
std::optional<std::vector<std::string>> namesBelow(const HostObject& root,
                                                   const fs::path& landing) {
  std::vector<std::string> names;
  for (fs::path at = landing; at.has_relative_path(); at = at.parent_path()) {
    names.insert(names.begin(), at.filename().string());
    struct stat info {};
    if (::stat(at.parent_path().c_str(), &info) != 0) return std::nullopt;
    if (HostId{info.st_dev, info.st_ino} == root.id) return names;
  }
  return std::nullopt;
}

// Another name of `file` in the directory tree at `root`, searched without
// following links (a link that stays inside leads to a name that is itself
// in the tree). A tree too large to look through counts as holding it.
std::optional<std::vector<std::string>> otherNameIn(const fs::path& root, HostId file) {
  std::error_code error;
  fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, error);
  std::size_t seen = 0;
  for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
    if (++seen > kEntriesSearched) return std::vector<std::string>{"..."};
    struct stat info {};
    if (::lstat(it->path().c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
    if (HostId{info.st_dev, info.st_ino} != file) continue;
    std::vector<std::string> names;
    for (const fs::path& part : it->path().lexically_relative(root)) names.push_back(part);
    return names;
  }
  return std::nullopt;
}

// "A:\FK3\README.DOC" for names below drive A's root, each as DOS shows it.
std::string dosPath(char letter, const std::vector<std::string>& names) {
  std::string path = std::string(1, letter) + ":";
  for (const std::string& name : names) {
    path += "\\" + pc::kernel::dosNameOfHost(name).value_or(name);
  }
  return path;
}

// The file of a write-protected or floppy directory drive that the output
// would change or make, as a DOS path.
std::optional<std::string> protectedFileUnder(const RunPicture::Output& output,
                                              const RunPicture::Drive& drive) {
  if (output.path == "-") return std::nullopt;
  const DrivePlan::Entry& entry = *drive.entry;
  if (entry.image || drive.object.kind != HostObject::Kind::directory) return std::nullopt;
  if (!entry.host.readOnly && !entry.host.floppy) return std::nullopt;
  if (const auto landing = landingOf(output.path)) {
    if (const auto names = namesBelow(drive.object, *landing)) {
      return dosPath(entry.letter, *names);
    }
  }
  // A hard link elsewhere may be another name of one of the disk's files.
  const HostObject& file = output.object;
  if (file.kind == HostObject::Kind::file && file.links > 1 &&
      file.id.device == drive.object.id.device) {
    if (const auto names = otherNameIn(entry.host.path, file.id)) {
      return dosPath(entry.letter, *names);
    }
  }
  return std::nullopt;
}

std::string kindOfDisk(const DrivePlan::Entry& entry) {
  if (entry.host.readOnly && entry.host.floppy) return "a write-protected floppy disk";
  return entry.host.readOnly ? "a write-protected disk" : "a floppy disk";
}

// The screens are new files in their directory: inside a drive's directory
// (any drive's, by what the directory is on the host) they would be files on
// that disk, which the program may read, list or overwrite.
void refuseScreensInDrives(const RunPicture::Output& screens, const RunPicture& picture) {
  const auto landing = landingOf(screens.path);
  if (!landing) return;
  for (const RunPicture::Drive& drive : picture.drives()) {
    if (drive.entry->image || drive.object.kind != HostObject::Kind::directory) continue;
    const bool isTheRoot = screens.object.sameAs(drive.object);
    if (isTheRoot || namesBelow(drive.object, *landing)) {
      throw UsageError(screens.label + " is inside the disk of drive " + drive.entry->letter + ":");
    }
  }
}

}  // namespace

void refuseClashingOutputs(const RunPicture& picture, bool scripted) {
  if (picture.screens()) refuseScreensInDrives(*picture.screens(), picture);
  // In a terminal run the terminal shows the installer's own screen, which
  // any other output written there would break up, and the screen dump
  // written there before the terminal is given back would be wiped with the
  // alternate screen.
  const std::vector<dev_t> terminal = scripted ? std::vector<dev_t>{} : terminalDevices();
  const std::vector<RunPicture::Output>& outputs = picture.outputs();
  for (const RunPicture::Output& output : outputs) {
    if (!terminal.empty() && isTerminal(output.path, terminal)) {
      throw UsageError(output.label +
                       ": that is the terminal the installer draws on; redirect standard output "
                       "or name a file");
    }
  }
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    const RunPicture::Output& output = outputs[i];
    if (!isFile(output.object)) continue;
    for (std::size_t j = i + 1; j < outputs.size(); ++j) {
      // Several "-" share the one descriptor of standard output, so what
      // they write follows one another there; they count as one output.
      if (output.path == "-" && outputs[j].path == "-") continue;
      if (output.object.sameAs(outputs[j].object)) {
        throw UsageError(output.label + " and " + outputs[j].label + " are the same file");
      }
    }
    for (const RunPicture::Drive& drive : picture.drives()) {
      const std::string disk = std::string("the disk of drive ") + drive.entry->letter + ":";
      if (output.object.sameAs(drive.object)) {
        throw UsageError(output.label + " and " + disk + " are the same file");
      }
      if (output.object.sharesBytesWith(drive.object)) {
        throw UsageError(output.label + " and " + disk + " (" + drive.entry->host.path.string() +
                         ") are the same file: one is the loop device over the other");
      }
      if (const auto file = protectedFileUnder(output, drive)) {
        throw UsageError(output.label + " would change " + *file + " on drive " +
                         drive.entry->letter + ":, " + kindOfDisk(*drive.entry) +
                         ", which no output may write");
      }
    }
    if (picture.keyScript() && output.object.sameAs(picture.keyScript()->object)) {
      throw UsageError(output.label + " and " + picture.keyScript()->label + " are the same file");
    }
  }
}

}  // namespace host
