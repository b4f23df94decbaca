#pragma once

#include <functional>
#include <memory>

namespace pc {

struct Registers;

// What an interrupt vector points at. The vector table holds C++ handlers
// instead of far pointers; a program that hooks a vector keeps the old value
// and calls it to chain, exactly as it would keep and call a far pointer.
using InterruptHandler = std::function<void(Registers&)>;

// A vector is shared and immutable, so it can be saved, compared for identity
// and put back like a far pointer. An empty vector behaves as a bare IRET.
using Vector = std::shared_ptr<const InterruptHandler>;

inline Vector makeVector(InterruptHandler handler) {
  return std::make_shared<const InterruptHandler>(std::move(handler));
}

}  // namespace pc
