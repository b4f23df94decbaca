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

#include "pc/bios/bios.h"
#include "pc/bios/display_config.h"
#include "pc/bios/keyboard.h"
#include "pc/bios/recording_sound_sink.h"
#include "pc/bios/scripted_keys.h"
#include "pc/bios/status_ports.h"
#include "pc/bios/text_layout.h"
#include "pc/clock.h"
#include "pc/key_source.h"
#include "pc/machine.h"
#include "pc/registers.h"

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

// A PC with one display adapter and its BIOS, read back the way a user
// would see it.
struct InputPc {
  explicit InputPc(std::string_view preset = "vga") : config(*pc::bios::displayPreset(preset)) {}

  pc::VirtualClock clock;
  pc::Machine machine{clock};
  ProbeKeys keys;
  pc::bios::RecordingSoundSink sound;
  pc::bios::DisplayConfig config;
  pc::bios::Bios bios{machine, config, keys, sound};
  pc::bios::Keyboard& keyboard = bios.keyboard();

  pc::Registers video(pc::Registers r) {
    machine.interrupt(0x10, r);
    return r;
  }
  void setShape(std::uint16_t shape) {
    pc::Registers r;
    r.ax = 0x0100;
    r.cx = shape;
    video(r);
  }
  std::uint16_t shape() {
    pc::Registers r;
    r.ax = 0x0300;
    return video(r).cx;
  }
  // 1-based row and column of a page's cursor.
  std::pair<int, int> cursor(std::uint8_t page = 0) {
    pc::Registers r;
    r.ax = 0x0300;
    r.setBh(page);
    const std::uint16_t at = video(r).dx;
    return {(at >> 8) + 1, (at & 0xFF) + 1};
  }
  void showPage(std::uint8_t page) {
    pc::Registers r;
    r.ax = static_cast<std::uint16_t>(0x0500 | page);
    video(r);
  }

  pc::bios::TextLayout layout() const { return pc::bios::TextLayout::of(machine); }
  std::uint16_t at(int row, int column, int page) const {
    return layout().offset(page, row - 1, column - 1);
  }
  // Characters of n cells from a 1-based row and column.
  std::string text(int row, int column, int n, int page = 0) const {
    std::string out;
    for (int i = 0; i < n; ++i) {
      out += static_cast<char>(machine.read8(layout().segment, at(row, column + i, page)));
    }
    return out;
  }
  std::vector<std::uint8_t> attributes(int row, int column, int n, int page = 0) const {
    std::vector<std::uint8_t> out;
    for (int i = 0; i < n; ++i) {
      out.push_back(machine.read8(layout().segment,
                                  static_cast<std::uint16_t>(at(row, column + i, page) + 1)));
    }
    return out;
  }
  void fill(int row, int column, int n, char character, std::uint8_t attribute, int page = 0) {
    for (int i = 0; i < n; ++i) {
      machine.write16(
          layout().segment, at(row, column + i, page),
          static_cast<std::uint16_t>(static_cast<std::uint8_t>(character) | attribute << 8));
    }
  }
};

inline std::vector<std::uint8_t> repeated(std::uint8_t attribute, int n) {
  return std::vector<std::uint8_t>(static_cast<std::size_t>(n), attribute);
}

}  // namespace input_test
