/*
 * Routes port accesses and software interrupts to the callbacks registered for them. In an
 * interrupt, observers see the registers first, the handler then changes them in place, and
 * observers that watch answers get both states. Interrupts can nest, so a depth count decides when
 * replaced handlers may be let go.
 */
#include "pc/machine.h"

#include <algorithm>
#include <stdexcept>

namespace pc {

void Machine::mapPort(std::uint16_t port, PortRead read, PortWrite write) {
  ports_[port] = Port{std::move(read), std::move(write)};
}

std::uint8_t Machine::in8(std::uint16_t port) {
  ++portAccesses_;
  auto it = ports_.find(port);
  if (it == ports_.end() || !it->second.read) return 0xFF;
  return it->second.read();
}

void Machine::out8(std::uint16_t port, std::uint8_t value) {
  ++portAccesses_;
  auto it = ports_.find(port);
  if (it != ports_.end() && it->second.write) it->second.write(value);
}

void Machine::setVector(std::uint8_t number, Vector handler) {
  // With no interrupt being served, no handler is running, so the old one needs no keeping.
  if (serving_ > 0 && vectors_[number]) retired_.push_back(std::move(vectors_[number]));
  vectors_[number] = std::move(handler);
}

void Machine::interrupt(std::uint8_t number, Registers& registers) {
  // The handler may replace its own vector while it runs; setVector keeps
  // it alive until the outermost interrupt is over.
  const InterruptHandler* handler = vectors_[number].get();
  // The destructor also runs when a handler or observer throws, so the depth still comes back
  // down. For one interrupt nested in another it goes 1, 2, 1, 0, and only the last step clears
  // the retired handlers.
  struct Serving {
    Machine& machine;
    explicit Serving(Machine& m) : machine(m) { ++machine.serving_; }
    ~Serving() {
      if (--machine.serving_ == 0) machine.retired_.clear();
    }
  } serving(*this);
  if (observers_.empty()) {
    if (handler) (*handler)(registers);
    return;
  }
  for (InterruptObserver* observer : observers_) observer->requested(number, registers);
  if (!answersWatched_) {
    if (handler) (*handler)(registers);
    return;
  }
  // The handler overwrites registers, so the request is copied first; the copy's dsDx still views
  // the same bytes.
  const Registers in = registers;
  if (handler) (*handler)(registers);
  for (InterruptObserver* observer : observers_) {
    if (observer->watchesAnswers()) observer->answered(number, in, registers);
  }
}

void Machine::addObserver(InterruptObserver& observer) {
  // A gate may end the request by throwing, so every observer that watches
  // answers goes before the gates and has seen the request by then.
  auto at = observers_.end();
  if (observer.watchesAnswers()) {
    // Given a watcher W and a gate G, a new watcher lands between them.
    at = std::find_if(observers_.begin(), observers_.end(),
                      [](const InterruptObserver* o) { return !o->watchesAnswers(); });
  }
  observers_.insert(at, &observer);
  answersWatched_ = answersWatched_ || observer.watchesAnswers();
}

void Machine::removeObserver(InterruptObserver& observer) {
  observers_.erase(std::remove(observers_.begin(), observers_.end(), &observer), observers_.end());
  answersWatched_ = std::any_of(observers_.begin(), observers_.end(),
                                [](const InterruptObserver* o) { return o->watchesAnswers(); });
}

void Machine::halt() {
  if (!haltHandler_) throw std::logic_error("HLT with no device that could wake the machine");
  haltHandler_();
}

}  // namespace pc
