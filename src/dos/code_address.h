#pragma once

#include <concepts>
#include <type_traits>

namespace dos {

class CodeAddress;

// What a code address can name: a routine called with nothing. Never a code
// address itself, so that copying one copies the routine it names rather
// than naming the copy's source.
template <typename R>
concept Routine = std::invocable<R&> && !std::same_as<std::remove_cv_t<R>, CodeAddress>;

// A non-owning reference to a callable, the counterpart of a code address:
// it names a routine of the caller's frame without copying or allocating
// anything, and stays valid only while that frame lives.
class CodeAddress {
 public:
  CodeAddress() = default;

  template <Routine R>
  explicit CodeAddress(R& routine)
      : object_(&routine), call_([](void* object) { (*static_cast<R*>(object))(); }) {}

  explicit operator bool() const { return call_ != nullptr; }
  void operator()() const { call_(object_); }

 private:
  void* object_ = nullptr;
  void (*call_)(void*) = nullptr;
};

}  // namespace dos
