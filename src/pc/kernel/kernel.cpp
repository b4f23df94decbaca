#include "pc/kernel/kernel.h"

#include <algorithm>
#include <array>
#include <utility>

#include "pc/dos_functions.h"
#include "pc/kernel/kernel_internal.h"
#include "pc/program_exit.h"
#include "pc/requests.h"

namespace pc::kernel {

namespace {

// Puts a value back when the scope ends, also when a program exit unwinds
// through it (a critical error's handler may itself call DOS).
template <class T>
class Restore {
 public:
  explicit Restore(T& variable) : variable_(variable), saved_(variable) {}
  ~Restore() { variable_ = std::move(saved_); }
  Restore(const Restore&) = delete;
  Restore& operator=(const Restore&) = delete;

 private:
  T& variable_;
  T saved_;
};

}  // namespace

Kernel::Kernel(Machine& machine) : machine_(machine), dta_(defaultDta_) {
  for (std::size_t h = 0; h < 5; ++h) {
    auto device = std::make_unique<OpenFile>();
    device->kind = h < 3    ? OpenFile::Kind::console
                   : h == 3 ? OpenFile::Kind::auxiliary
                            : OpenFile::Kind::printer;
    device->access = Access::readWrite;
    handles_[h] = std::move(device);
  }
  int21_ = makeVector([this](Registers& r) { serve(r); });
  int24_ = makeVector([this](Registers& r) {
    // No user to ask: fail the request, as one answering the prompt would.
    r.setAl(major_ >= 3 ? critical_answer::fail : critical_answer::abort);
  });
  machine_.setVector(interrupt::dos, int21_);
  machine_.setVector(interrupt::criticalError, int24_);
}

Kernel::~Kernel() {
  // The handlers capture this kernel, so they must leave the table before it is gone. A vector
  // that someone else has since replaced is left alone.
  if (machine_.vector(interrupt::dos) == int21_) machine_.setVector(interrupt::dos, nullptr);
  if (machine_.vector(interrupt::criticalError) == int24_) {
    machine_.setVector(interrupt::criticalError, nullptr);
  }
}

void Kernel::mount(std::uint8_t drive, std::unique_ptr<Drive> backend) {
  drives_.at(drive) = std::move(backend);
  // The old directory may not exist on the new drive, so the slot starts again at its root. Both
  // at() calls throw for a drive number of 26 or more.
  currentDirectories_.at(drive).clear();
}

Drive* Kernel::drive(std::uint8_t drive) const {
  return drive < kDrives ? drives_[drive].get() : nullptr;
}

void Kernel::setCurrentDrive(std::uint8_t drive) {
  if (drive < kDrives && drives_[drive]) current_ = drive;
}

void Kernel::setVersion(std::uint8_t major, std::uint8_t minor) {
  major_ = major;
  minor_ = minor;
}

void Kernel::serve(Registers& r) {
  Restore<std::uint8_t> function(function_);
  Restore<std::optional<InjectedFault>> armed(armed_);
  function_ = r.ah();
  // Restore only saves the value. Without this reset a nested request, made by a critical error
  // handler, could meet the fault armed for the outer one.
  armed_.reset();
  if (injection_) armed_ = injection_->faultFor(function_);
  // Success is the default: a handler that never touches carry, such as version, reports no error.
  r.carry = false;
  dispatch(r);
}

namespace {

// Whether the handlers are exactly the functions the table of DOS functions
// says the kernel serves, so that the table, the trace's names and the
// error lists can never tell of a function the dispatch does not know.
template <typename Handlers>
constexpr bool servesWhatTheTableSays(const Handlers& handlers) {
  std::size_t served = 0;
  for (const DosFunction& function : kDosFunctions) {
    if (function.service != DosService::served) continue;
    ++served;
    if (std::none_of(std::begin(handlers), std::end(handlers),
                     [&](const auto& h) { return h.function == function.number; })) {
      return false;
    }
  }
  return served == std::size(handlers);
}

}  // namespace

void Kernel::dispatch(Registers& r) {
  namespace fn = dos_fn;
  using Serve = void (Kernel::*)(Registers&);
  struct Handler {
    std::uint8_t function;
    Serve serve;
  };
  static constexpr Handler kHandlers[] = {
      {fn::selectDrive, &Kernel::selectDrive},
      {fn::currentDrive, &Kernel::reportCurrentDrive},
      {fn::setTransferArea, &Kernel::setTransferArea},
      {fn::setVector, &Kernel::setVector},
      {fn::version, &Kernel::version},
      {fn::getVector, &Kernel::getVector},
      {fn::diskFreeSpace, &Kernel::diskFree},
      {fn::makeDirectory, &Kernel::makeDirectory},
      {fn::changeDirectory, &Kernel::changeDirectory},
      {fn::create, &Kernel::createFile},
      {fn::open, &Kernel::openFile},
      {fn::close, &Kernel::closeFile},
      {fn::read, &Kernel::readFile},
      {fn::write, &Kernel::writeFile},
      {fn::remove, &Kernel::deleteFile},
      {fn::attributes, &Kernel::attributes},
      {fn::terminate, &Kernel::terminateProgram},
      {fn::findFirst, &Kernel::findFirst},
      {fn::findNext, &Kernel::findNext},
      {fn::fileTimes, &Kernel::fileTimes},
      {fn::extendedError, &Kernel::extendedError},
  };
  static_assert(servesWhatTheTableSays(kHandlers));
  // The handlers by function number, so that a request finds its own at
  // once: a copy makes one request for every 4 KiB.
  static constexpr std::array<Serve, 256> kByNumber = [] {
    std::array<Serve, 256> byNumber{};
    for (const Handler& handler : kHandlers) byNumber[handler.function] = handler.serve;
    return byNumber;
  }();
  if (const Serve handler = kByNumber[function_]) return (this->*handler)(r);
  refuse(r, error::invalidFunction, 1);
}

void Kernel::reportCurrentDrive(Registers& r) {
  r.setAl(current_);
}

void Kernel::setTransferArea(Registers& r) {
  dta_ = r.dsDx;
}

void Kernel::setVector(Registers& r) {
  machine_.setVector(r.al(), r.vector);
}

void Kernel::getVector(Registers& r) {
  r.vector = machine_.vector(r.al());
}

void Kernel::terminateProgram(Registers& r) {
  terminate(r.al());
}

void Kernel::selectDrive(Registers& r) {
  // An empty or out-of-range drive leaves the current one unchanged, and AL still gets the count
  // of letters.
  setCurrentDrive(r.dl());
  // As with the default LASTDRIVE: at least E, or as far as drives exist.
  std::uint8_t letters = 5;
  for (std::uint8_t d = 0; d < kDrives; ++d) {
    // The index is zero-based: with the highest drive at index 7 the answer is 8, while drives up
    // to index 2 still give 5.
    if (drives_[d]) letters = std::max<std::uint8_t>(letters, d + 1);
  }
  r.setAl(letters);
}

void Kernel::version(Registers& r) {
  const bool flags = r.al() == 1;
  r.setAl(major_);
  r.setAh(minor_);
  r.setBh(flags ? 0x00 : 0xFF);
  r.setBl(0);
  r.cx = 0;
}

void Kernel::diskFree(Registers& r) {
  // DL counts from 1, with 0 for the current drive: 3 means index 2, drive C. A DL of 255 becomes
  // 254 and fails the range check below.
  const std::uint8_t drive = r.dl() == 0 ? current_ : static_cast<std::uint8_t>(r.dl() - 1);
  DiskFigures figures;
  if (drive < kDrives && drives_[drive]) {
    const Result result =
        guarded(drive, ReadyCheck::first, [&] { return drives_[drive]->figures(figures); });
    if (result.outcome == Outcome::ok) {
      r.ax = figures.sectorsPerCluster;
      r.bx = figures.freeClusters;
      r.cx = figures.bytesPerSector;
      r.dx = figures.totalClusters;
      return;
    }
  }
  // Every failure ends here, an ignored critical error included. AX alone reports it, as carry
  // stays clear.
  r.ax = 0xFFFF;
}

void Kernel::extendedError(Registers& r) {
  r.ax = extended_.code;
  r.setBh(extended_.errorClass);
  r.setBl(extended_.action);
  r.setCh(extended_.locus);
}

void Kernel::refuse(Registers& r, std::uint16_t code, std::uint8_t locus) {
  // The extended error is built from the original code, while AX gets the code that
  // codeForFunction gives for the current function.
  extended_ = extendedErrorFor(code, locus);
  r.carry = true;
  r.ax = codeForFunction(function_, code);
}

// True means the caller goes on. That covers an ignored error too, so callers that need real data
// must check for that outcome themselves, as readFile does.
bool Kernel::settle(Registers& r, const Result& result) {
  switch (result.outcome) {
    case Outcome::ok:
    case Outcome::ignored:
      return true;
    case Outcome::refused:
      refuse(r, result.code);
      return false;
    case Outcome::failed:
      // The extended error already says 83, fail on INT 24h.
      r.carry = true;
      r.ax = fallbackCode(function_);
      return false;
  }
  return false;
}

std::optional<Kernel::Target> Kernel::resolve(Registers& r, Wildcards wildcards, BadName badName) {
  // The name must end in a zero byte within the buffer; without one it is refused rather than read
  // past the end.
  const auto end = std::find(r.dsDx.begin(), r.dsDx.end(), std::uint8_t{0});
  if (end == r.dsDx.end()) {
    refuse(r, error::pathNotFound);
    return std::nullopt;
  }
  const std::span<const std::uint8_t> name(r.dsDx.data(),
                                           static_cast<std::size_t>(end - r.dsDx.begin()));
  ResolvedPath resolved = ResolvePath(name, current_, currentDirectories_, wildcards);
  // The drive slot is looked at only when the resolver reported no error.
  if (resolved.error == 0 && !drives_[resolved.drive]) resolved.error = error::pathNotFound;
  if (resolved.error != 0) {
    refuse(r, badName == BadName::pathNotFound ? error::pathNotFound : resolved.error);
    return std::nullopt;
  }
  return Target{resolved.drive, std::move(resolved.path), resolved.trailingSeparator,
                drives_[resolved.drive].get(), resolved.device};
}

std::optional<Kernel::CriticalCause> Kernel::takeInjected(Status& refusal) {
  if (!armed_) return std::nullopt;
  const InjectedFault fault = *armed_;
  // The fault is spent on first use, so a retry after it reaches the real drive.
  armed_.reset();
  switch (fault.kind) {
    case InjectedFault::Kind::device:
      return CriticalCause{fault.deviceCode, fault.area, fault.transfer,
                           extendedCodeOfDevice(fault.deviceCode)};
    case InjectedFault::Kind::sharingViolation:
    case InjectedFault::Kind::lockViolation: {
      const bool sharing = fault.kind == InjectedFault::Kind::sharingViolation;
      // DOS hands codes above 0Ch to the handler as general failure and
      // leaves the real one for 59h.
      return CriticalCause{device::generalFailure, fault.area, fault.transfer,
                           sharing ? error::sharingViolation : error::lockViolation};
    }
    case InjectedFault::Kind::refusal:
      // Returning no cause with a refused status makes guarded skip both the ready check and the
      // operation, and no critical error is raised.
      refusal = Status::refused(fault.dosCode);
      return std::nullopt;
  }
  return std::nullopt;
}

Kernel::Answer Kernel::critical(std::uint8_t drive, const CriticalCause& cause) {
  // A critical error inside the handler's own requests is failed at once.
  if (inCritical_) {
    extended_ = extendedErrorFor(error::failOnCritical, 1);
    return Answer::fail;
  }
  extended_ = extendedErrorFor(cause.extendedCode);
  const bool dataArea = cause.area == Area::data;
  const bool conflict =
      cause.extendedCode == error::sharingViolation || cause.extendedCode == error::lockViolation;
  const bool ignoreAllowed = dataArea && !conflict;
  std::uint8_t ah = static_cast<std::uint8_t>(static_cast<std::uint8_t>(cause.area) << 1);
  if (cause.transfer == Transfer::write) ah |= critical_flags::write;
  // DOS 2 says nothing of what may be answered.
  if (major_ >= 3) {
    ah |= critical_flags::failAllowed | critical_flags::retryAllowed;
    if (ignoreAllowed) ah |= critical_flags::ignoreAllowed;
  }
  Registers call;
  call.setAh(ah);
  call.setAl(drive);
  call.di = cause.deviceCode;
  {
    Restore<bool> nested(inCritical_);
    inCritical_ = true;
    machine_.interrupt(interrupt::criticalError, call);
  }
  std::uint8_t answer = call.al();
  // DOS 2 knows ignore, retry and abort only; later versions turn an answer
  // the area does not allow into the next one that it does.
  if (answer > critical_answer::fail || (major_ < 3 && answer == critical_answer::fail)) {
    answer = critical_answer::abort;
  }
  // DOS 2 would honour an ignore anywhere and go on with whatever the unread
  // directory or FAT sectors held; no backend can give that, so outside file
  // data an ignore fails under every version.
  if (answer == critical_answer::ignore && !ignoreAllowed) answer = critical_answer::fail;
  switch (answer) {
    case critical_answer::ignore:
      return Answer::ignore;
    case critical_answer::retry:
      return Answer::retry;
    case critical_answer::fail:
      extended_ = extendedErrorFor(error::failOnCritical, 1);
      return Answer::fail;
    default:
      terminate(0);
  }
}

void Kernel::closeEverything() {
  const std::time_t now = std::time(nullptr);
  for (std::unique_ptr<OpenFile>& handle : handles_) {
    // Files are closed directly, not through guarded, so a failing close raises no critical error
    // while the program ends. Device handles stay in place.
    if (handle && handle->file) handle->file->close(handle->stampAtClose(now));
    if (handle && handle->kind == OpenFile::Kind::file) handle.reset();
  }
}

void Kernel::terminate(std::uint8_t code) {
  // Files are closed before the throw, while the handle table is still as the program left it.
  closeEverything();
  throw ProgramExit{code};
}

std::vector<OpenFileInfo> Kernel::openFiles() const {
  std::vector<OpenFileInfo> files;
  for (std::size_t h = 0; h < kHandles; ++h) {
    const OpenFile* open = handles_[h].get();
    if (!open || open->kind != OpenFile::Kind::file) continue;
    files.push_back({static_cast<std::uint16_t>(h), open->drive, open->path, open->writable(),
                     open->createdByRun});
  }
  return files;
}

void Kernel::abandonOpenFiles() {
  for (std::unique_ptr<OpenFile>& handle : handles_) {
    if (!handle || handle->kind != OpenFile::Kind::file) continue;
    // Taking the record out frees the handle at once and keeps the path alive for the removal,
    // which comes after the close.
    std::unique_ptr<OpenFile> open = std::move(handle);
    open->file->close(std::nullopt);
    if (open->createdByRun && open->writable() && drives_[open->drive]) {
      drives_[open->drive]->remove(open->path);
    }
  }
}

}  // namespace pc::kernel
