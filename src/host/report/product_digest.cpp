/*
 * Computes SHA-256 digests together with the number of bytes hashed. Sha256 starts libmd's context
 * when constructed, takes blocks through add() and gives the result in finish(). sha256Digests()
 * hands out a factory for callers that supply the bytes themselves, while digestOf() reads a file
 * block by block and feeds one digest.
 */
#include "host/report/product_digest.h"

#include <array>
#include <memory>

#include "host/report/digest_library.h"

namespace host::report {
namespace {

std::string hex(const unsigned char* bytes, unsigned int count) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  for (unsigned int i = 0; i < count; ++i) {
    // The high half comes first: byte A7h becomes "a7".
    text += kDigits[bytes[i] >> 4];
    text += kDigits[bytes[i] & 0x0F];
  }
  return text;
}

class Sha256 final : public RunningDigest {
 public:
  explicit Sha256(const DigestLibrary& md) : md_(md) { md_.sha256Init(&context_); }

  void add(std::span<const std::uint8_t> bytes) override {
    size_ += bytes.size();
    md_.sha256Update(&context_, bytes.data(), bytes.size());
  }

  // Ends the context, so call it once and add nothing afterwards.
  Digest finish() override {
    std::array<std::uint8_t, SHA256_DIGEST_LENGTH> sum{};
    md_.sha256Final(sum.data(), &context_);
    return Digest{size_, hex(sum.data(), SHA256_DIGEST_LENGTH)};
  }

 private:
  const DigestLibrary& md_;
  SHA2_CTX context_{};
  std::uint64_t size_ = 0;
};

}  // namespace

DigestStarter sha256Digests() {
  const DigestLibrary* md = digestLibrary();
  if (md == nullptr) return {};
  return [md] { return std::make_unique<Sha256>(*md); };
}

std::optional<Digest> digestOf(pc::kernel::Drive& drive, const pc::kernel::Path& path,
                               const Interruption& interruption) {
  // Without libmd there is no digest, as for a file that cannot be read.
  const DigestLibrary* md = digestLibrary();
  if (md == nullptr || !drive.ready().ok()) return std::nullopt;
  std::unique_ptr<pc::kernel::File> file;
  pc::kernel::DirEntry entry;
  if (!drive.open(path, pc::kernel::Access::read, file, entry).ok()) return std::nullopt;
  Sha256 digest(*md);
  // Set when a read succeeds with no bytes, the end of the file. A signal or a failed read leaves
  // it false, and the partial digest is discarded.
  bool whole = false;
  std::array<std::uint8_t, 64 * 1024> block{};
  for (;;) {
    if (interruption && interruption() != 0) break;
    std::uint32_t count = 0;
    if (!file->read(block, count).ok()) break;
    if (count == 0) {
      whole = true;
      break;
    }
    // A short read fills just the front of the block; the rest may hold bytes of an earlier one.
    digest.add(std::span(block).first(count));
  }
  file->close(std::nullopt);
  if (!whole) return std::nullopt;
  return digest.finish();
}

}  // namespace host::report
