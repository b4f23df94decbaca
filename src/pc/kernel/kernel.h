#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "pc/kernel/dos_errors.h"
#include "pc/kernel/drive.h"
#include "pc/kernel/fault_injection.h"
#include "pc/kernel/path_resolver.h"
#include "pc/machine.h"

// The emulated DOS: INT 21h and a default INT 24h on a Machine, with 26
// drive slots, the handle table, the disk transfer area and searches, the
// extended error, and critical errors raised through the INT 24h vector.
namespace pc::kernel {

struct OpenFileInfo {
  std::uint16_t handle = 0;
  std::uint8_t drive = 0;
  Path path;
  bool writable = false;
  bool createdByRun = false;  // created or truncated through this handle
};

class Kernel {
 public:
  static constexpr std::size_t kDrives = 26;
  static constexpr std::size_t kHandles = 20;

  // Installs INT 21h and the default INT 24h, which answers "fail" as a
  // user at the prompt might; with a DOS 2 version, which knows no "fail",
  // that answer aborts the program.
  explicit Kernel(Machine& machine);
  ~Kernel();
  Kernel(const Kernel&) = delete;
  Kernel& operator=(const Kernel&) = delete;

  void mount(std::uint8_t drive, std::unique_ptr<Drive> backend);
  Drive* drive(std::uint8_t drive) const;
  void setCurrentDrive(std::uint8_t drive);
  std::uint8_t currentDrive() const { return current_; }
  const Path& currentDirectory(std::uint8_t drive) const { return currentDirectories_[drive]; }
  void setVersion(std::uint8_t major, std::uint8_t minor);

  // Failures to raise where no drive gave one; none when null. The
  // injection must outlive its use by the kernel.
  void setFaultInjection(FaultInjection* injection) { injection_ = injection; }

  // Host files that the run writes outside DOS (its screen dump, trace,
  // recording): to a program they are files that another program holds
  // open, sharing nothing, so opening one, creating or deleting it, or
  // setting its attributes fails as a sharing violation, and no DOS request
  // ever writes an output or reads it half written. A host directory's
  // entries are known by hostEntryId.
  void setFilesHeldOutside(std::vector<EntryId> files) { heldOutside_ = std::move(files); }

  std::vector<OpenFileInfo> openFiles() const;
  // For a run ended by a signal: closes every handle and removes each file
  // that this run created or truncated and still held open for writing, so
  // that no half-written copy stays behind. Not for use inside a signal
  // handler: call it once the handler has recorded the signal.
  void abandonOpenFiles();

  // The INT 21h entry, as the vector table holds it: arms the request's
  // injected fault, if any, and dispatches it.
  void serve(Registers& registers);

 private:
  struct OpenFile;
  struct Search;
  struct Target;
  struct CriticalCause;
  enum class Outcome : std::uint8_t { ok, refused, failed, ignored };
  enum class Answer : std::uint8_t { ignore, retry, fail };
  struct Result {
    Outcome outcome = Outcome::ok;
    std::uint16_t code = 0;
  };

  // Whether a step of disk work first asks the drive whether it is ready,
  // or leaves that to the step itself.
  enum class ReadyCheck { first, skip };
  // One step of disk work, with critical errors raised and answered.
  template <class Operation>
  Result guarded(std::uint8_t drive, ReadyCheck readyCheck, Operation&& operation);
  void dispatch(Registers& r);
  std::optional<CriticalCause> takeInjected(Status& refusal);
  Answer critical(std::uint8_t drive, const CriticalCause& cause);
  [[noreturn]] void terminate(std::uint8_t code);
  void closeEverything();

  void refuse(Registers& r, std::uint16_t code, std::uint8_t locus = 2);
  bool settle(Registers& r, const Result& result);
  // How a name that cannot be resolved is refused: with the resolver's own
  // code, or as path not found whatever the resolver found.
  enum class BadName { asResolved, pathNotFound };
  std::optional<Target> resolve(Registers& r, Wildcards wildcards, BadName badName);
  // The target's directory entry, read as one step of disk work.
  Result readEntry(const Target& target, DirEntry& entry);
  int freeHandle() const;
  OpenFile* fileAt(std::uint16_t handle);
  // Held open through a handle, or outside DOS.
  bool isOpen(const EntryId& id) const;
  bool isHeldOutside(const EntryId& id) const;
  // Tells every handle on this file whether another one holds it too.
  void shareHandlesOf(const EntryId& id);

  // The functions of INT 21h, one member each.
  void selectDrive(Registers& r);
  void reportCurrentDrive(Registers& r);
  void setTransferArea(Registers& r);
  void setVector(Registers& r);
  void getVector(Registers& r);
  void terminateProgram(Registers& r);
  void version(Registers& r);
  void diskFree(Registers& r);
  void makeDirectory(Registers& r);
  void changeDirectory(Registers& r);
  void createFile(Registers& r);
  void openFile(Registers& r);
  void closeFile(Registers& r);
  void readFile(Registers& r);
  void writeFile(Registers& r);
  void deleteFile(Registers& r);
  void attributes(Registers& r);
  void findFirst(Registers& r);
  void findNext(Registers& r);
  void fileTimes(Registers& r);
  void extendedError(Registers& r);
  bool readConsole(Registers& r, std::span<std::uint8_t> buffer);
  void writeConsole(std::span<const std::uint8_t> data);
  void installHandle(Registers& r, int handle, std::unique_ptr<OpenFile> file);
  Result deviceDirectory(const Target& target);
  // A device named where a file or a directory is wanted: refused with
  // `code`, once the directory before its name has been found.
  void refuseDevice(Registers& r, const Target& target, std::uint16_t code);
  void openDevice(Registers& r, int handle, const Target& target, Access access);
  static DirEntry deviceEntry(const Target& target);
  bool fillDta(const Search& search, std::uint16_t index);

  Machine& machine_;
  Vector int21_;
  Vector int24_;
  std::array<std::unique_ptr<Drive>, kDrives> drives_;
  std::array<Path, kDrives> currentDirectories_;
  std::uint8_t current_ = 0;
  std::uint8_t major_ = 5;
  std::uint8_t minor_ = 0;
  std::array<std::unique_ptr<OpenFile>, kHandles> handles_;
  std::array<std::uint8_t, 128> defaultDta_{};
  std::span<std::uint8_t> dta_;
  std::vector<Search> searches_;
  std::uint32_t searchSerial_ = 0;
  ExtendedError extended_;
  std::uint8_t function_ = 0;
  bool inCritical_ = false;
  FaultInjection* injection_ = nullptr;
  std::vector<EntryId> heldOutside_;
  // The fault the request being served is to meet at its first disk step.
  std::optional<InjectedFault> armed_;
};

}  // namespace pc::kernel
