#pragma once

#include <array>
#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pc/key_source.h"

namespace host::terminal {

// Turns the bytes a terminal sends into BIOS keys. Pure: it is fed bytes and
// told how much time has passed, so it can be tested without a terminal.
//
// Esc is held only while the bytes so far may still begin a sequence the
// decoder knows; after the escape delay (kEscapeDelay unless the decoder is
// given another) without more bytes it is Esc alone, or
// Alt with the one character that followed. A sequence it does not know is
// dropped whole and never typed as stray characters. UTF-8 characters become
// their code page 437 byte with scan code 0, as typed with Alt and the keypad;
// so do the upper-half bytes of a terminal in a single-byte character set
// (ISO 8859-1 and the like), when the decoder is given what they stand for.
class KeyDecoder {
 public:
  using Sequences = std::vector<std::pair<std::string, pc::KeyStroke>>;
  // The characters that bytes 80h to FFh stand for in a single-byte
  // character set; 0 for a byte that stands for none.
  using HighBytes = std::array<char32_t, 128>;
  static constexpr std::chrono::milliseconds kEscapeDelay{25};

  // The sequences of xterm, tmux and the Linux console are always known;
  // `extra` adds the terminal's own (from terminfo), which win on conflict.
  // With `highBytes`, bytes from 80h on are characters of that set, not
  // parts of UTF-8.
  explicit KeyDecoder(const Sequences& extra = {},
                      std::chrono::milliseconds escapeDelay = kEscapeDelay,
                      std::optional<HighBytes> highBytes = std::nullopt);

  // Bytes that have just arrived.
  void feed(std::string_view bytes);
  // Time that has passed with no further bytes.
  void wait(std::chrono::milliseconds quiet);

  // The next key, or nothing while no complete key is there.
  std::optional<pc::KeyStroke> next();

  // Bytes are held that may still begin a longer sequence.
  bool holding() const { return !pending_.empty(); }
  // How long until the held bytes are decided without more input.
  std::chrono::milliseconds timeLeft() const;

 private:
  enum class Step { Key, Dropped, Hold };
  struct Result {
    Step step = Step::Hold;
    std::size_t length = 0;
    pc::KeyStroke key{};
  };

  Result decodeEscape() const;
  Result decodeCsi() const;
  Result decodeUtf8() const;
  Result decodeHighByte() const;
  bool timedOut() const { return quiet_ >= escapeDelay_; }

  Sequences sequences_;  // longest first
  std::string pending_;
  std::chrono::milliseconds quiet_{0};
  std::chrono::milliseconds escapeDelay_;
  std::optional<HighBytes> highBytes_;
};

}  // namespace host::terminal
