#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pc/bios/scripted_keys.h"
#include "pc/bios/status_ports.h"
#include "pc/key_source.h"
#include "test_support/pc_fixture.h"

namespace input_test {

using pc::KeyStroke;

inline constexpr KeyStroke kEnter{13, 0x1C};
inline constexpr KeyStroke kEsc{27, 0x01};
inline constexpr KeyStroke kTab{9, 0x0F};
inline constexpr KeyStroke kBackspace{8, 0x0E};
inline constexpr KeyStroke kCtrlA{1, 0x1E};
inline constexpr KeyStroke kSpace{32, 0x39};
inline constexpr KeyStroke kLeft{0, 0x4B};
inline constexpr KeyStroke kRight{0, 0x4D};
inline constexpr KeyStroke kUp{0, 0x48};
inline constexpr KeyStroke kHome{0, 0x47};
inline constexpr KeyStroke kEnd{0, 0x4F};
inline constexpr KeyStroke kIns{0, 0x52};
inline constexpr KeyStroke kDel{0, 0x53};
inline constexpr KeyStroke kF1{0, 0x3B};
inline constexpr KeyStroke kAltC{0, 0x2E};
inline constexpr KeyStroke kAltR{0, 0x13};
inline constexpr KeyStroke kNull{0, 0x00};

// Keys as a test writes them: text types its characters, a KeyStroke itself.
struct Keys {
  std::vector<KeyStroke> strokes;

  Keys() = default;
  Keys(const char* text) {
    for (const char c : std::string_view(text))
      strokes.push_back({static_cast<std::uint8_t>(c), 0});
  }
  Keys(KeyStroke key) : strokes{key} {}
  Keys(std::initializer_list<Keys> parts) {
    for (const Keys& part : parts)
      strokes.insert(strokes.end(), part.strokes.begin(), part.strokes.end());
  }
};

// Keys pressed while the program waits, one at a time; before each one is
// handed over, the probe may look at the screen as the user sees it.
class ProbeKeys final : public pc::KeySource {
 public:
  void press(const Keys& keys) {
    keys_.insert(keys_.end(), keys.strokes.begin(), keys.strokes.end());
  }
  std::size_t remaining() const { return keys_.size(); }
  std::function<void()> onWait;

  KeyStroke waitForKey() override {
    if (keys_.empty()) throw pc::bios::KeysExhausted();
    if (onWait) onWait();
    const KeyStroke key = keys_.front();
    keys_.pop_front();
    return key;
  }
  std::optional<KeyStroke> keyAfterEmptyPoll() override { return std::nullopt; }

 private:
  std::deque<KeyStroke> keys_;
};

// A PC whose keys a test hands over one at a time while it looks at the
// screen.
using InputPc = test_support::BasicPc<ProbeKeys>;

inline std::vector<std::uint8_t> repeated(std::uint8_t attribute, int n) {
  return std::vector<std::uint8_t>(static_cast<std::size_t>(n), attribute);
}

}  // namespace input_test
