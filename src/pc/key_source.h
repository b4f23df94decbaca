#pragma once

#include <cstdint>
#include <optional>

namespace pc {

// One key as the BIOS keyboard service reports it.
struct KeyStroke {
  std::uint8_t character = 0;
  std::uint8_t scan = 0;

  friend bool operator==(const KeyStroke&, const KeyStroke&) = default;
};

// The moment at which the keyboard asks a source for a key typed meanwhile.
enum class TypingMoment {
  // Some BIOS or DOS request is being made. A source that pays for every
  // look (a system call) may leave a key for a later moment, so long as it
  // comes within about a millisecond.
  Request,
  // The program is about to look at the keyboard (INT 16h): the source must
  // look for keys now, or a drain could miss one typed just before it.
  KeyboardRequest,
};

// Where the keyboard's keys come from: a person at a terminal, or a script.
// Nothing runs between two requests of the program, so the keyboard
// interrupt happens at each request: a key typed while the program is busy
// enters the buffer there. A keyboard interrupts once per key, so at most one
// key enters per request; a burst of keys (a paste) enters over as many
// requests, no faster than a keyboard sends keys, so that a program reading
// keys as they come is not overrun by a buffer that fills between two of its
// reads. A source is asked for a key of its own only when the program waits
// with the buffer empty. An implementation may throw to end the run, for
// instance when a script has run out while the program waits for a key.
class KeySource {
 public:
  virtual ~KeySource() = default;

  // The oldest key typed meanwhile and not yet handed over, if any. Never
  // waits. A source that types only when asked types nothing here.
  virtual std::optional<KeyStroke> keyTypedMeanwhile(TypingMoment) { return std::nullopt; }

  // The program reads the keyboard and the buffer is empty: wait for a key.
  virtual KeyStroke waitForKey() = 0;

  // A poll has just found the buffer empty: the key pressed at this moment,
  // if any. Must not keep the host busy when the program polls in a loop.
  virtual std::optional<KeyStroke> keyAfterEmptyPoll() = 0;

  // A poll has found the buffer empty, and since the last poll that did the
  // program has done nothing else: no other request, no port, and so no look
  // at the clock. It waits for a key by polling, and nothing it could do
  // depends on when the key comes, so a source may wait for one here as in
  // waitForKey (a key returned is pressed right after this poll). By
  // default it answers as for any empty poll.
  virtual std::optional<KeyStroke> keyAfterIdlePoll() { return keyAfterEmptyPoll(); }
};

}  // namespace pc
