#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "flow/installer_state.h"
#include "host/drive_setup.h"
#include "host/file_outcome.h"
#include "host/running_digest.h"
#include "pc/kernel/kernel.h"
#include "pc/machine.h"

namespace host {

// What the copy did to each file of the manifest, told from the program's
// DOS requests as they are answered (the program is not asked): which
// product file it opened, which destination it created, closed and deleted.
// What the drive holds at the end adds only what the requests cannot say:
// whether a destination left open is still there.
// A file is reached when the program opens its product file or creates its
// destination; the program copies the files one after the other and stops
// at the first failure, so the file reached last when the error box ends
// the run is the one that failed.
// With a digest starter, the bytes each read of a product file brings back
// are hashed as they come, and a file the copy read to its end, in order,
// has the digest of exactly the bytes it copied once it is closed.
class CopyWatch final : public pc::InterruptObserver {
 public:
  explicit CopyWatch(const pc::kernel::Kernel& kernel, DigestStarter digests = {})
      : kernel_(kernel), digests_(std::move(digests)) {}

  void requested(std::uint8_t, const pc::Registers&) override {}
  void answered(std::uint8_t number, const pc::Registers& in, const pc::Registers& out) override;

  // Each manifest file's outcome, in manifest order, once the run is over.
  // `returnCode` is the program's own; `boxText` the error box's text when
  // the box ended the run. Whether a destination is still there is asked of
  // the drive now; the plan gives the host paths.
  std::vector<FileOutcome> outcomes(int returnCode, const std::optional<std::string>& boxText,
                                    const DrivePlan& plan) const;

 private:
  struct Seen {
    bool reached = false;
    bool created = false;
    bool closed = false;
    bool deleted = false;  // the program deleted the destination it created
    std::optional<DosFile> product;
    std::optional<DosFile> installed;
    std::optional<Digest> read;  // of the product file, read whole
  };

  // A product file open for reading, and the digest of what was read of it.
  struct ProductRead {
    std::size_t file = 0;
    std::unique_ptr<RunningDigest> digest;
    // Every read so far succeeded and followed the one before: no seek.
    bool inOrder = true;
    // The last read found the end (it gave no bytes).
    bool atEnd = false;
  };

  void productRead(ProductRead& reading, const pc::Registers& in, const pc::Registers& out);

  std::optional<std::size_t> manifestIndex(const pc::kernel::Path& path) const;
  // What the drive says of a file now: there, not there, or no answer.
  enum class Presence { present, absent, unknown };
  Presence presenceOf(const DosFile& file) const;

  const pc::kernel::Kernel& kernel_;
  DigestStarter digests_;
  std::array<Seen, flow::FileCount> files_;
  std::unordered_map<std::uint16_t, std::size_t> openDestinations_;  // handle to file
  std::unordered_map<std::uint16_t, ProductRead> openProducts_;      // with digests only
  std::optional<std::size_t> lastReached_;
  // The directory the product files were found in: the disk test's, then
  // the copy's.
  std::optional<DosFile> productDirectory_;
};

}  // namespace host
