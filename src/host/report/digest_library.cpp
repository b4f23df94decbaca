#include "host/report/digest_library.h"

#include <initializer_list>
#include <optional>

#include "host/loaded_library/loaded_library.h"

namespace host::report {
namespace {

// A run without libmd takes no digests and goes on, so it need not know
// why; the answer is kept, and no later digest looks again.
std::optional<DigestLibrary> load() {
  DigestLibrary md;
  const std::initializer_list<loaded_library::Binding> functions = {
      {"SHA256Init", md.sha256Init},
      {"SHA256Update", md.sha256Update},
      {"SHA256Final", md.sha256Final},
  };
  const bool found = !loaded_library::loadFunctions(kDigestLibraryName, functions);
  if (!found) return std::nullopt;
  return md;
}

}  // namespace

const DigestLibrary* digestLibrary() {
  const std::optional<DigestLibrary>& loaded = loaded_library::loadedOnce<load>();
  return loaded ? &*loaded : nullptr;
}

}  // namespace host::report
