#pragma once

namespace dos {

// A non-owning reference to a callable, the counterpart of a code address:
// it names a routine of the caller's frame without copying or allocating
// anything, and stays valid only while that frame lives.
class CodeAddress {
 public:
  CodeAddress() = default;

  template <typename Routine>
  explicit CodeAddress(Routine& routine)
      : object_(&routine), call_([](void* object) { (*static_cast<Routine*>(object))(); }) {}

  explicit operator bool() const { return call_ != nullptr; }
  void operator()() const { call_(object_); }

 private:
  void* object_ = nullptr;
  void (*call_)(void*) = nullptr;
};

}  // namespace dos
