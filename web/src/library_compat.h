// Force-included into the web build. Emscripten's C++ library (from LLVM 14
// in Debian's package) lacks a few C++20 library functions that the native
// compilers have; they are supplied here with the standard's meaning.
#pragma once

#ifdef __cplusplus
#include <memory>
#include <type_traits>

#ifndef __cpp_lib_smart_ptr_for_overwrite
namespace std {
template <class T>
requires is_unbounded_array_v<T> unique_ptr<T> make_unique_for_overwrite(size_t count) {
  return unique_ptr<T>(new remove_extent_t<T>[count]);
}
template <class T>
requires(!is_array_v<T>) unique_ptr<T> make_unique_for_overwrite() {
  return unique_ptr<T>(new T);
}
}  // namespace std
#endif
#endif
