#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

namespace host {

// The size and SHA-256 of a file's bytes.
struct Digest {
  std::uint64_t size = 0;
  std::string sha256;  // lower-case hex
};

// A digest taken as a file's bytes go by, in the order of the file, so that
// the bytes a run reads once for its own work (the copy, the comparison)
// are described as they were read, and never read a second time for it.
class RunningDigest {
 public:
  virtual ~RunningDigest() = default;
  virtual void add(std::span<const std::uint8_t> bytes) = 0;
  // The digest of every byte added; called once, last.
  virtual Digest finish() = 0;
};

// Starts a digest for each product file a run reads. Empty when the run
// wants no digests: it then hashes nothing at all, since only a report
// shows them and hashing the whole product disk costs time.
using DigestStarter = std::function<std::unique_ptr<RunningDigest>()>;

}  // namespace host
