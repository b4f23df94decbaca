/*
 * Opens libcrypto at run time and looks up what a SHA-256 needs, all or nothing. load() yields a
 * table when every symbol was found; cryptoLibrary() runs it once and gives each caller the same
 * pointer, or null.
 */
#include "host/report/crypto_library.h"

#include <dlfcn.h>

#include <mutex>
#include <optional>

namespace host::report {
namespace {

template <typename Function>
bool find(void* library, const char* symbol, Function& function) {
  function = reinterpret_cast<Function>(::dlsym(library, symbol));
  return function != nullptr;
}

std::optional<CryptoLibrary> load() {
  void* library = ::dlopen(kCryptoLibraryName, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return std::nullopt;
  CryptoLibrary crypto;
  // The chain stops at the first missing symbol, and the partly filled table is then dropped.
  const bool whole = find(library, "EVP_MD_CTX_new", crypto.mdContextNew) &&
                     find(library, "EVP_MD_CTX_free", crypto.mdContextFree) &&
                     find(library, "EVP_sha256", crypto.sha256) &&
                     find(library, "EVP_DigestInit_ex", crypto.digestInit) &&
                     find(library, "EVP_DigestUpdate", crypto.digestUpdate) &&
                     find(library, "EVP_DigestFinal_ex", crypto.digestFinal);
  if (!whole) return std::nullopt;
  return crypto;
}

}  // namespace

const CryptoLibrary* cryptoLibrary() {
  static std::once_flag loading;
  static std::optional<CryptoLibrary> loaded;
  // A failed load counts as done, so null stays the answer; threads that arrive meanwhile wait for
  // it.
  std::call_once(loading, [] { loaded = load(); });
  return loaded ? &*loaded : nullptr;
}

}  // namespace host::report
