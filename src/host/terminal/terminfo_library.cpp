#include "host/terminal/terminfo_library.h"

#include <dlfcn.h>

#include <mutex>
#include <optional>
#include <string>

#include "host/terminal/terminal_unavailable.h"

namespace host::terminal {
namespace {

template <typename Function>
void find(void* library, const char* symbol, Function& function) {
  function = reinterpret_cast<Function>(::dlsym(library, symbol));
  if (function == nullptr) {
    throw TerminalUnavailable(std::string(kTerminfoLibraryName) + " has no " + symbol +
                              "; use --keys for a scripted run");
  }
}

TerminfoLibrary load() {
  void* library = ::dlopen(kTerminfoLibraryName, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    const char* why = ::dlerror();
    throw TerminalUnavailable(std::string("the terminfo library cannot be loaded (") +
                              (why != nullptr ? why : kTerminfoLibraryName) +
                              "); use --keys for a scripted run");
  }
  TerminfoLibrary terminfo;
  find(library, "setupterm", terminfo.setupTerm);
  find(library, "set_curterm", terminfo.setCurTerm);
  find(library, "del_curterm", terminfo.delCurTerm);
  find(library, "tigetstr", terminfo.getString);
  find(library, "tigetnum", terminfo.getNumber);
  find(library, "tigetflag", terminfo.getFlag);
  find(library, "tiparm", terminfo.parameterised);
  return terminfo;
}

}  // namespace

const TerminfoLibrary& terminfoLibrary() {
  static std::mutex mutex;
  static std::optional<TerminfoLibrary> loaded;
  const std::lock_guard lock(mutex);
  if (!loaded) loaded = load();
  return *loaded;
}

}  // namespace host::terminal
