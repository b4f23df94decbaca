/*
 * Opens a shared library by name and writes the address of each listed function through its
 * binding, stopping at the first one it lacks.
 */
#include "host/loaded_library/loaded_library.h"

#include <dlfcn.h>

namespace host::loaded_library {

std::optional<LoadFailure> loadFunctions(const char* name, std::initializer_list<Binding> table) {
  void* library = ::dlopen(name, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    const char* why = ::dlerror();
    return LoadFailure{LoadFailure::Kind::NotLoaded, why != nullptr ? why : name};
  }
  for (const Binding& binding : table) {
    void* address = ::dlsym(library, binding.symbol());
    if (address == nullptr) {
      return LoadFailure{LoadFailure::Kind::FunctionMissing,
                         std::string(name) + " has no " + binding.symbol()};
    }
    // Bindings ahead of a missing one stay assigned, so a failure can leave the caller's pointers
    // partly filled.
    binding.assign(address);
  }
  return std::nullopt;
}

}  // namespace host::loaded_library
