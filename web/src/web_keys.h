#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <optional>

#include <vector>

#include "pc/bios/scripted_keys.h"
#include "pc/key_source.h"
#include "pc/machine.h"
#include "web_clock.h"

namespace web {

// The run was asked to stop (the page starts it again with other drives or
// another adapter). Thrown at the program's next wait or request.
struct Stopped {};

// The keyboard of a person at the page. Keys arrive between the program's
// steps, whenever the browser delivers them; they wait in a queue that the
// BIOS keyboard empties into its buffer a key per BIOS or DOS request, as
// the keyboard interrupt would. While the program waits for a key the page
// is idle until one comes. A link's key script goes first, typed as the
// command line's --keys types it; then the person types.
class WebKeys final : public pc::KeySource {
 public:
  // Empty polls closer together than this are a loop waiting for a key; such
  // a poll hands the browser this long, unless a key comes first.
  static constexpr std::chrono::milliseconds kPollLoopGap{5};
  static constexpr std::chrono::milliseconds kPollSleep{20};
  // Keys of a burst (a paste) enter the buffer at the program's other
  // requests no closer together than a keyboard types them, so that the
  // field editor reads each before the next comes and the 15-key buffer
  // does not overflow; the program's own keyboard requests take one at once.
  static constexpr std::chrono::milliseconds kKeyGap{10};

  WebKeys(WebClock& clock, std::function<void()> refresh)
      : clock_(clock), refresh_(std::move(refresh)) {}

  // The keys a link asks for, typed before the person's.
  void type(const std::vector<pc::bios::ScriptedKey>& script);
  // From the page: a key typed, and a request to stop the run.
  void press(pc::KeyStroke key);
  void stop();
  // Throws Stopped once the page asked for it.
  void checkStop() const;
  std::optional<pc::KeyStroke> keyTypedMeanwhile(pc::TypingMoment moment) override;
  pc::KeyStroke waitForKey() override;
  std::optional<pc::KeyStroke> keyAfterEmptyPoll() override;

 private:
  std::optional<pc::KeyStroke> take();
  void waitForPage(std::optional<std::chrono::milliseconds> limit);

  WebClock& clock_;
  std::function<void()> refresh_;
  pc::bios::ScriptedKeys script_;
  std::deque<pc::KeyStroke> typed_;
  bool stopAsked_ = false;
  std::chrono::steady_clock::time_point lastEmptyPoll_{};
  std::chrono::steady_clock::time_point lastTaken_{};
};

}  // namespace web
