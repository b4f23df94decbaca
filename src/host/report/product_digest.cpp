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
    text += kDigits[bytes[i] >> 4];
    text += kDigits[bytes[i] & 0x0F];
  }
  return text;
}

}  // namespace

std::optional<Digest> digestOf(pc::kernel::Drive& drive, const pc::kernel::Path& path) {
  // Without libmd there is no digest, as for a file that cannot be read.
  const DigestLibrary* md = digestLibrary();
  if (md == nullptr || !drive.ready().ok()) return std::nullopt;
  std::unique_ptr<pc::kernel::File> file;
  pc::kernel::DirEntry entry;
  if (!drive.open(path, pc::kernel::Access::read, file, entry).ok()) return std::nullopt;
  SHA2_CTX context;
  md->sha256Init(&context);
  bool sound = true;
  Digest digest;
  std::array<std::uint8_t, 64 * 1024> block{};
  while (sound) {
    std::uint32_t count = 0;
    if (!file->read(block, count).ok()) sound = false;
    if (!sound || count == 0) break;
    digest.size += count;
    md->sha256Update(&context, block.data(), count);
  }
  file->close(std::nullopt);
  std::array<std::uint8_t, SHA256_DIGEST_LENGTH> sum{};
  md->sha256Final(sum.data(), &context);
  if (!sound) return std::nullopt;
  digest.sha256 = hex(sum.data(), SHA256_DIGEST_LENGTH);
  return digest;
}

}  // namespace host::report
