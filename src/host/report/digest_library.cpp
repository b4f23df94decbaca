#include "host/report/digest_library.h"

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

std::optional<DigestLibrary> load() {
  void* library = ::dlopen(kDigestLibraryName, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return std::nullopt;
  DigestLibrary md;
  const bool whole = find(library, "SHA256Init", md.sha256Init) &&
                     find(library, "SHA256Update", md.sha256Update) &&
                     find(library, "SHA256Final", md.sha256Final);
  if (!whole) return std::nullopt;
  return md;
}

}  // namespace

const DigestLibrary* digestLibrary() {
  static std::once_flag loading;
  static std::optional<DigestLibrary> loaded;
  std::call_once(loading, [] { loaded = load(); });
  return loaded ? &*loaded : nullptr;
}

}  // namespace host::report
