#include <algorithm>
#include <limits>
#include <utility>

#include "dos/dos_requests.h"
#include "dos/dos_services.h"
#include "dos/error_tables.h"
#include "dos/gated_operation.h"
#include "pc/dos_interface.h"

namespace dos {

namespace {

constexpr std::uint16_t kFindFiles =
    pc::attr::readOnly | pc::attr::hidden | pc::attr::system | pc::attr::archive;
constexpr std::uint16_t kPlainFile = 0;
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
    if (FindFirstEntry(name, kFindFiles)) result = -1;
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
    const auto fail = [&](std::uint16_t code) {
      SetDosError(code);
      cleanUp();
    };
    if (bytes.size() <= kLongestName) return fail(failure::bufferTooSmall);

    stage = copy_stage::atSource;
    std::span<std::uint8_t> name = PlaceName(bytes, source);
    if (name.empty()) return fail(failure::badName);
    const requests::Answer opened = requests::OpenFile(gated_, name, pc::open_mode::read);
    if (opened.failed) return fail(opened.code);
    sourceHandle = opened.value;
    const pc::Stamp sourceTime = requests::GetFileTime(gated_, sourceHandle);

    stage = copy_stage::sourceOpened;
    name = PlaceName(bytes, destination);
    if (name.empty()) return fail(failure::badName);
    const requests::Answer created = requests::CreateFile(gated_, name, kPlainFile);
    if (created.failed) return fail(RefineAccessDenied(created.code, name));
    destinationHandle = created.value;

    // A request moves at most 65,535 bytes; a larger buffer is used only
    // that far rather than letting its length wrap to a smaller block.
    const std::span<std::uint8_t> block =
        bytes.first(std::min<std::size_t>(bytes.size(), std::numeric_limits<std::uint16_t>::max()));
    for (;;) {
      const requests::Answer got = requests::ReadFile(gated_, sourceHandle, block);
      if (got.failed) return fail(got.code);
      if (got.value == 0) break;
      const std::span<std::uint8_t> data =
          block.first(std::min<std::size_t>(got.value, block.size()));
      const requests::Answer put = requests::WriteFile(gated_, destinationHandle, data);
      if (put.failed || put.value != data.size()) {
        // A short write is how DOS says the disk is full; what was written
        // is of no use and goes.
        stage = copy_stage::shortWriteKept;
        return fail(failure::shortWrite);
      }
    }
    requests::SetFileTime(gated_, destinationHandle, sourceTime);
    cleanUp();
  });
}

void DosServices::CopyCleanUp(std::span<std::uint8_t> buffer, const std::string& destination,
                              std::int16_t& stage, std::uint16_t& sourceHandle,
                              std::uint16_t& destinationHandle, std::int16_t& result) {
  if (sourceHandle != 0) {
    if (destinationHandle != 0) {
      requests::CloseFile(gated_, std::exchange(destinationHandle, 0));
      if (stage == copy_stage::shortWriteKept) {
        stage = copy_stage::sourceOpened;
        requests::DeleteFile(gated_, PlaceName(buffer, destination));
      }
    }
    requests::CloseFile(gated_, std::exchange(sourceHandle, 0));
  }
  result = stage;
}

}  // namespace dos
