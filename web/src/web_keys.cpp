#include "web_keys.h"

#include "browser_wait.h"

namespace web {

void WebKeys::type(const std::vector<pc::bios::ScriptedKey>& script) {
  for (const pc::bios::ScriptedKey& key : script) script_.push(key.key, key.typed);
}

void WebKeys::press(pc::KeyStroke key) {
  typed_.push_back(key);
  browser::wakeKeyWait();
}

void WebKeys::stop() {
  stopAsked_ = true;
  browser::wakeKeyWait();
}

void WebKeys::checkStop() const {
  if (stopAsked_) throw Stopped{};
}

void WebKeys::waitForPage(std::optional<std::chrono::milliseconds> limit) {
  clock_.passing([limit] { browser::waitForKey(limit); });
}

std::optional<pc::KeyStroke> WebKeys::take() {
  if (typed_.empty()) return std::nullopt;
  const pc::KeyStroke key = typed_.front();
  typed_.pop_front();
  lastTaken_ = std::chrono::steady_clock::now();
  return key;
}

std::optional<pc::KeyStroke> WebKeys::keyTypedMeanwhile(pc::TypingMoment moment) {
  if (script_.remaining() > 0) return script_.keyTypedMeanwhile(moment);
  const bool keyboardRequest = moment == pc::TypingMoment::KeyboardRequest;
  if (!keyboardRequest && std::chrono::steady_clock::now() - lastTaken_ < kKeyGap) {
    return std::nullopt;
  }
  return take();
}

pc::KeyStroke WebKeys::waitForKey() {
  checkStop();
  if (script_.remaining() > 0) return script_.waitForKey();
  while (true) {
    checkStop();
    if (const auto key = take()) return *key;
    refresh_();
    waitForPage(std::nullopt);
  }
}

std::optional<pc::KeyStroke> WebKeys::keyAfterEmptyPoll() {
  checkStop();
  if (script_.remaining() > 0) return script_.keyAfterEmptyPoll();
  if (const auto key = take()) return key;
  // A single poll, such as the drain before a key wait, only looks: a key
  // typed while it waited would be drained away. A poll that follows the
  // last one closely is a loop waiting for a key, and waits for one.
  const auto now = std::chrono::steady_clock::now();
  if (now - lastEmptyPoll_ < kPollLoopGap) {
    refresh_();
    waitForPage(kPollSleep);
    checkStop();
  }
  std::optional<pc::KeyStroke> key = take();
  lastEmptyPoll_ = key ? std::chrono::steady_clock::time_point{} : std::chrono::steady_clock::now();
  return key;
}

}  // namespace web
