#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "pc/dos_interface.h"

// The seam between the DOS kernel and what stands behind a drive letter.
//
// The kernel does everything DOS itself does: it parses names, keeps the
// current directories, the handle table and the searches, maps failures to
// DOS codes and raises critical errors. A drive backend only stores: it is
// handed canonical paths inside the drive and answers with entries, bytes and
// a Status. A host directory is one backend; a disk image can be another.
namespace pc::kernel {

// A canonical path inside a drive: its components from the root, each an
// upper-case 8.3 name ("README.TXT", "FK3"), never "." or "..". The root is
// the empty path.
using Path = std::vector<std::string>;

// The INT 24h area of a device failure (bits 2-1 of AH).
enum class Area : std::uint8_t { system = 0, fat = 1, directory = 2, data = 3 };

// Which way the data of a failed transfer went; INT 24h tells the handler.
enum class Transfer : std::uint8_t { read, write };

// The outcome of a backend operation: success, a refusal with a DOS error
// code (2 file not found, 3 path not found, 5 access denied, 82 cannot make
// a directory entry, ...), or a device failure that the kernel turns into a
// critical error.
struct Status {
  enum class Kind : std::uint8_t { ok, refused, device };

  Kind kind = Kind::ok;
  std::uint16_t code = 0;  // DOS error code, or INT 24h device code
  Area area = Area::system;
  Transfer transfer = Transfer::read;

  static Status success() { return {}; }
  static Status refused(std::uint16_t dosCode) { return {Kind::refused, dosCode}; }
  static Status deviceError(std::uint8_t deviceCode, Area area, Transfer transfer) {
    return {Kind::device, deviceCode, area, transfer};
  }
  // A write refused by the disk's write protection.
  static Status writeProtected(Area area) {
    return deviceError(device::writeProtect, area, Transfer::write);
  }
  bool ok() const { return kind == Kind::ok; }
};

// What tells two names of one file apart from two files: the kernel refuses
// to create or delete a file that some handle holds open, whatever name that
// handle used.
struct EntryId {
  std::uint64_t volume = 0;
  std::uint64_t entry = 0;
  bool operator==(const EntryId&) const = default;
};

struct DirEntry {
  std::string name;  // "NAME.EXT" or "NAME", upper case; "." and ".."
  std::uint8_t attributes = 0;
  Stamp stamp;
  std::uint32_t size = 0;
  EntryId id;
};

// An open file. It keeps its own position; reads and writes move it.
class File {
 public:
  virtual ~File() = default;

  // Reads up to buffer.size() bytes at the position; 0 at the end.
  virtual Status read(std::span<std::uint8_t> buffer, std::uint32_t& count) = 0;
  // Writes at the position, growing the file. A full disk is not an error:
  // the count comes back short and the status is success.
  virtual Status write(std::span<const std::uint8_t> data, std::uint32_t& count) = 0;
  // Cuts or extends the file to end at the position.
  virtual Status truncate() = 0;

  virtual std::uint32_t position() const = 0;
  virtual void seek(std::uint32_t position) = 0;
  virtual std::uint32_t size() const = 0;

  // Whether another handle holds the same file (the kernel says so when a
  // second one opens it, and again when it is left alone). A file that keeps
  // bytes back from the disk, read ahead or written behind, serves every
  // request directly while it is shared, so that each handle reads what the
  // others wrote.
  virtual void setShared(bool shared) = 0;

  // Ends the file's life. With a stamp, the file's directory entry takes it
  // (the kernel passes one when the file was written or its time was set).
  // Called once; the object is destroyed afterwards whatever it answers.
  // Written data that the disk turns out not to hold fails it as a device
  // error, since a program looks at nothing else that a close answers.
  virtual Status close(std::optional<Stamp> stamp) = 0;
};

// As AL of function 3Dh gives it.
enum class Access : std::uint8_t {
  read = open_mode::read,
  write = open_mode::write,
  readWrite = open_mode::readWrite
};

class Drive {
 public:
  virtual ~Drive() = default;

  // A removable drive may be without a disk; the kernel asks ready() before
  // every request that touches the disk.
  virtual bool removable() const = 0;
  virtual Status ready() = 0;

  virtual Status figures(DiskFigures& figures) = 0;

  // The entries of a directory in a stable order, "." and ".." first in a
  // subdirectory. Entries that DOS cannot name are left out.
  virtual Status list(const Path& directory, std::vector<DirEntry>& entries) = 0;
  // One entry. The root has no entry: stat of the empty path describes it
  // as a directory with no name.
  virtual Status stat(const Path& path, DirEntry& entry) = 0;

  virtual Status makeDirectory(const Path& path) = 0;
  // Opens an existing file (not a directory); entry receives its directory
  // entry as it stands at the open.
  virtual Status open(const Path& path, Access access, std::unique_ptr<File>& file,
                      DirEntry& entry) = 0;
  // Creates a file, or truncates an existing one, opened for reading and
  // writing. The attributes are those of the new entry (archive included).
  virtual Status create(const Path& path, std::uint8_t attributes, std::unique_ptr<File>& file,
                        DirEntry& entry) = 0;
  virtual Status remove(const Path& path) = 0;
  virtual Status setAttributes(const Path& path, std::uint8_t attributes) = 0;
};

}  // namespace pc::kernel
