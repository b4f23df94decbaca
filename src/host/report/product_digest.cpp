#include "host/report/product_digest.h"

#include <array>
#include <memory>

#include "host/report/crypto_library.h"

namespace host::report {
namespace {

struct DigestContextFree {
  const CryptoLibrary* crypto;
  void operator()(EVP_MD_CTX* context) const { crypto->mdContextFree(context); }
};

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
  const CryptoLibrary* crypto = cryptoLibrary();
  if (crypto == nullptr || !drive.ready().ok()) return std::nullopt;
  std::unique_ptr<pc::kernel::File> file;
  pc::kernel::DirEntry entry;
  if (!drive.open(path, pc::kernel::Access::read, file, entry).ok()) return std::nullopt;
  const std::unique_ptr<EVP_MD_CTX, DigestContextFree> context(crypto->mdContextNew(),
                                                               DigestContextFree{crypto});
  bool sound = context && crypto->digestInit(context.get(), crypto->sha256(), nullptr) == 1;
  Digest digest;
  std::array<std::uint8_t, 64 * 1024> block{};
  while (sound) {
    std::uint32_t count = 0;
    if (!file->read(block, count).ok()) sound = false;
    if (!sound || count == 0) break;
    digest.size += count;
    sound = crypto->digestUpdate(context.get(), block.data(), count) == 1;
  }
  file->close(std::nullopt);
  std::array<unsigned char, EVP_MAX_MD_SIZE> sum{};
  unsigned int length = 0;
  if (!sound || crypto->digestFinal(context.get(), sum.data(), &length) != 1) return std::nullopt;
  digest.sha256 = hex(sum.data(), length);
  return digest;
}

}  // namespace host::report
