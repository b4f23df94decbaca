#pragma once

#include <openssl/evp.h>

namespace host::report {

// The functions of OpenSSL's libcrypto that a SHA-256 takes. The library is
// loaded when a run first takes one (--report, --verify) rather than linked:
// it is some 4.5 MiB, and loading it cost every run, most of which take no
// digest at all, a third of its start and 1.5 MiB of memory. The
// declarations are OpenSSL's own, so a pointer cannot be of another type
// than its function.
struct CryptoLibrary {
  decltype(&EVP_MD_CTX_new) mdContextNew = nullptr;
  decltype(&EVP_MD_CTX_free) mdContextFree = nullptr;
  decltype(&EVP_sha256) sha256 = nullptr;
  decltype(&EVP_DigestInit_ex) digestInit = nullptr;
  decltype(&EVP_DigestUpdate) digestUpdate = nullptr;
  decltype(&EVP_DigestFinal_ex) digestFinal = nullptr;
};

// The library as Debian's libssl3 installs it: its name changes with the
// major version, the one these declarations come from.
static_assert(OPENSSL_VERSION_MAJOR == 3, "the library's name is that of OpenSSL 3");
inline constexpr const char* kCryptoLibraryName = "libcrypto.so.3";

// libcrypto for this process, loaded on the first call; none when it is not
// installed or lacks a function. It is never unloaded.
const CryptoLibrary* cryptoLibrary();

}  // namespace host::report
