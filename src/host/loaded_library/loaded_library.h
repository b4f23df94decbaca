#pragma once

#include <initializer_list>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>

namespace host::loaded_library {

// A library that only some runs use (SDL, libpng, terminfo, libmd) is loaded
// when a run first needs it rather than linked, so that the other runs do
// not pay for it at their start. Each is described by a struct of pointers
// to its functions, declared with the library's own header so that a
// pointer cannot be of another type than its function; this unit opens the
// library and fills the struct in.

// One function to find: the name the library exports it by, and the pointer
// that takes its address.
class Binding {
 public:
  template <typename Function>
  Binding(const char* symbol, Function*& function)
      : symbol_(symbol), pointer_(&function), assign_([](void* pointer, void* address) {
          // The one cast a lookup needs, to the type the caller declared.
          *static_cast<Function**>(pointer) = reinterpret_cast<Function*>(address);
        }) {
    static_assert(std::is_function_v<Function>, "a binding takes a pointer to a function");
  }

  const char* symbol() const { return symbol_; }
  void assign(void* address) const { assign_(pointer_, address); }

 private:
  const char* symbol_;
  void* pointer_;
  void (*assign_)(void* pointer, void* address);
};

// Why a library cannot be used, for its user to put in words of its own.
struct LoadFailure {
  enum class Kind {
    NotLoaded,        // the dynamic linker did not open it
    FunctionMissing,  // it opened, but lacks a function of the table
  };
  Kind kind = Kind::NotLoaded;
  // The dynamic linker's own words for a library it did not open (they name
  // the library and say why), or "NAME has no SYMBOL".
  std::string words;
};

// Opens the library of this name (as the dynamic linker searches for it,
// "libpng16.so.16") and finds each function of the table in it; nothing when
// every one was found. RTLD_NOW finds a library that cannot be bound here,
// not at a call in the middle of its use; RTLD_LOCAL keeps its symbols to
// these lookups. The library is never unloaded, not even when it lacks a
// function: the libraries it brought may have started what an unload would
// pull away from under them, and a later call finds it loaded already.
std::optional<LoadFailure> loadFunctions(const char* name, std::initializer_list<Binding> table);

// What `load` returns, for this process: it is called at the first call from
// any thread, and again at each call after one whose `load` threw; once it
// has returned, its value is kept and never loaded again.
template <auto load>
const auto& loadedOnce() {
  using Library = std::remove_cvref_t<decltype(load())>;
  static std::mutex mutex;
  static std::optional<Library> loaded;
  const std::lock_guard lock(mutex);
  if (!loaded) loaded = load();
  return *loaded;
}

}  // namespace host::loaded_library
