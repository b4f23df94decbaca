#include <algorithm>
#include <limits>

#include "dos/dos_services.h"
#include "dos/error_tables.h"
#include "dos/gated_operation.h"
#include "pc/dos_interface.h"
#include "pc/requests.h"

namespace dos {

namespace {

constexpr std::uint16_t kFindFiles =
    pc::attr::readOnly | pc::attr::hidden | pc::attr::system | pc::attr::archive;
constexpr std::uint8_t kOpenForReading = 0;
constexpr std::uint8_t kGetTimes = 0;
constexpr std::uint8_t kSetTimes = 1;
constexpr std::size_t kLongestName = 64;

// A name at the start of the transfer buffer, as the requests of the copy
// take it; empty when the name is empty or too long, and then the buffer is
// left as it is.
std::span<std::uint8_t> PlaceName(std::span<std::uint8_t> buffer, const std::string& name) {
  if (name.empty() || name.size() > kLongestName) return {};
  std::copy(name.begin(), name.end(), buffer.begin());
  buffer[name.size()] = 0;
  return buffer.first(name.size() + 1);
}

}  // namespace

std::int16_t DosServices::FileExists(const std::string& name) {
  std::int16_t result = 0;
  auto criticalExit = [&] { result = 0; };
  RunGated(criticalExit, [&] {
    UseSearchRecord();
    std::optional<pc::Registers> first = PathRequest(pc::dos_fn::findFirst, name);
    if (!first) return;
    first->cx = kFindFiles;
    const pc::Registers found = CallDos(*first);
    if (!found.carry) {
      result = -1;
    } else if (found.ax != failure::fileNotFound) {
      SetDosError(found.ax);
    }
  });
  return result;
}

// Names and data pass through the caller's buffer, so the copy allocates
// nothing. The stage tells the caller how far it got; the clean-up is both
// the normal way out and the critical exit, and sets each handle to 0 before
// closing it so that a critical error during a close or the delete, which
// re-enters the clean-up, never closes or deletes twice.
void DosServices::CopyFile(const std::string& source, const std::string& destination,
                           std::string& buffer, std::int16_t& result) {
  const std::span<std::uint8_t> bytes(reinterpret_cast<std::uint8_t*>(buffer.data()),
                                      buffer.size());
  std::int16_t stage = copy_stage::nothingOpened;
  std::uint16_t sourceHandle = 0;
  std::uint16_t destinationHandle = 0;
  auto cleanUp = [&] {
    CopyCleanUp(bytes, destination, stage, sourceHandle, destinationHandle, result);
  };

  RunGated(cleanUp, [&] {
    if (bytes.size() <= kLongestName) {
      SetDosError(failure::bufferTooSmall);
      return cleanUp();
    }

    stage = copy_stage::atSource;
    // A request moves at most 65,535 bytes; a larger buffer is used only
    // that far rather than letting its length wrap to a smaller block.
    const std::uint16_t blockLength = static_cast<std::uint16_t>(
        std::min<std::size_t>(bytes.size(), std::numeric_limits<std::uint16_t>::max()));
    std::span<std::uint8_t> name = PlaceName(bytes, source);
    if (name.empty()) {
      SetDosError(failure::badName);
      return cleanUp();
    }
    pc::Registers open = pc::Request(pc::dos_fn::open, kOpenForReading);
    open.dsDx = name;
    const pc::Registers opened = CallDos(open);
    if (opened.carry) {
      SetDosError(opened.ax);
      return cleanUp();
    }
    sourceHandle = opened.ax;
    pc::Registers getTimes = pc::Request(pc::dos_fn::fileTimes, kGetTimes);
    getTimes.bx = sourceHandle;
    const pc::Registers times = CallDos(getTimes);
    const std::uint16_t sourceTime = times.cx;
    const std::uint16_t sourceDate = times.dx;

    stage = copy_stage::sourceOpened;
    name = PlaceName(bytes, destination);
    if (name.empty()) {
      SetDosError(failure::badName);
      return cleanUp();
    }
    pc::Registers create = pc::Request(pc::dos_fn::create);
    create.cx = 0;
    create.dsDx = name;
    const pc::Registers created = CallDos(create);
    if (created.carry) {
      SetDosError(RefineAccessDenied(created.ax, name));
      return cleanUp();
    }
    destinationHandle = created.ax;

    for (;;) {
      pc::Registers read = pc::Request(pc::dos_fn::read);
      read.bx = sourceHandle;
      read.cx = blockLength;
      read.dsDx = bytes.first(blockLength);
      const pc::Registers got = CallDos(read);
      if (got.carry) {
        SetDosError(got.ax);
        return cleanUp();
      }
      if (got.ax == 0) break;

      const std::uint16_t count = std::min(got.ax, blockLength);
      pc::Registers write = pc::Request(pc::dos_fn::write);
      write.bx = destinationHandle;
      write.cx = count;
      write.dsDx = bytes.first(count);
      const pc::Registers put = CallDos(write);
      if (put.carry || put.ax != count) {
        // A short write is how DOS says the disk is full; what was written
        // is of no use and goes.
        stage = copy_stage::shortWriteKept;
        SetDosError(failure::shortWrite);
        return cleanUp();
      }
    }

    pc::Registers setTimes = pc::Request(pc::dos_fn::fileTimes, kSetTimes);
    setTimes.bx = destinationHandle;
    setTimes.cx = sourceTime;
    setTimes.dx = sourceDate;
    CallDos(setTimes);
    cleanUp();
  });
}

void DosServices::CopyCleanUp(std::span<std::uint8_t> buffer, const std::string& destination,
                              std::int16_t& stage, std::uint16_t& sourceHandle,
                              std::uint16_t& destinationHandle, std::int16_t& result) {
  if (sourceHandle != 0) {
    if (destinationHandle != 0) {
      pc::Registers close = pc::Request(pc::dos_fn::close);
      close.bx = destinationHandle;
      destinationHandle = 0;
      CallDos(close);
      if (stage == copy_stage::shortWriteKept) {
        stage = copy_stage::sourceOpened;
        pc::Registers remove = pc::Request(pc::dos_fn::remove);
        remove.dsDx = PlaceName(buffer, destination);
        CallDos(remove);
      }
    }
    pc::Registers close = pc::Request(pc::dos_fn::close);
    close.bx = sourceHandle;
    sourceHandle = 0;
    CallDos(close);
  }
  result = stage;
}

}  // namespace dos
