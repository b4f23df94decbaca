#pragma once

#include <functional>
#include <optional>

#include "pc/bios/text_screen.h"
#include "pc/machine.h"

namespace host {

// The screens at which the program waited for a key, as the host sees them:
// a keyboard request (INT 16h, read or poll) made while the BIOS's buffer is
// empty. A poll loop waits at one screen over many requests; a screen like
// the one before it is not a new one. The observer only looks before a
// request, after the keyboard has taken what was typed meanwhile, so a key
// typed ahead is no wait.
class KeyWaits final : public pc::InterruptObserver {
 public:
  using Listener = std::function<void(const pc::bios::ScreenSnapshot&)>;

  // `listener` hears each new screen waited at, if given.
  explicit KeyWaits(const pc::Machine& machine, Listener listener = {})
      : machine_(machine), listener_(std::move(listener)) {}

  void requested(std::uint8_t number, const pc::Registers& in) override;
  void answered(std::uint8_t, const pc::Registers&, const pc::Registers&) override {}
  bool watchesAnswers() const override { return false; }

  // The screen of the last key wait, if the program waited at all.
  const std::optional<pc::bios::ScreenSnapshot>& last() const { return last_; }

 private:
  const pc::Machine& machine_;
  Listener listener_;
  std::optional<pc::bios::ScreenSnapshot> last_;
};

}  // namespace host
