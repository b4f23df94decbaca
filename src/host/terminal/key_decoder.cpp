/*
 * Splits the terminal's byte stream into BIOS keystrokes. Bytes collect in pending_, and next()
 * looks at the first one to choose a decoder for escape sequences, ASCII, single-byte characters
 * or UTF-8. Each decoder only reads the buffer and reports a key, bytes to drop, or that more
 * input is needed; next() alone removes bytes. Time comes in only through wait(), and once the
 * escape delay has passed an unfinished sequence is settled with what is there.
 */
#include "host/terminal/key_decoder.h"

#include <algorithm>
#include <charconv>

#include "host/keys/bios_keys.h"
#include "pc/cp437.h"
#include "pc/utf8.h"

namespace host::terminal {

// The BIOS key table of every front end.
namespace bios_keys = keys;

namespace {

using bios_keys::Modifiers;
using bios_keys::Named;

constexpr char kEsc = '\x1b';

// Sequences the generic CSI and SS3 rules below do not cover: the Linux
// console's F1 to F5.
const KeyDecoder::Sequences& builtIn() {
  // The CSI rule would take the second '[' as the final byte, drop three bytes and leave the
  // letter to be read as a typed key.
  static const KeyDecoder::Sequences table = {
      {"\x1b[[A", bios_keys::named(Named::F1)}, {"\x1b[[B", bios_keys::named(Named::F2)},
      {"\x1b[[C", bios_keys::named(Named::F3)}, {"\x1b[[D", bios_keys::named(Named::F4)},
      {"\x1b[[E", bios_keys::named(Named::F5)},
  };
  return table;
}

// xterm's modifier parameter: 1 + (Shift 1, Alt 2, Ctrl 4).
Modifiers modifiersOf(int parameter) {
  // A parameter of 6 gives 5, which is Shift and Ctrl. A missing parameter (0) and 1 both mean no
  // modifiers, and bits above Ctrl are ignored.
  const int bits = parameter > 1 ? parameter - 1 : 0;
  return Modifiers{(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0};
}

// The key of a letter ending "ESC [ 1 ; m X" or "ESC O X".
std::optional<Named> letterKey(char final) {
  switch (final) {
    case 'A':
      return Named::Up;
    case 'B':
      return Named::Down;
    case 'C':
      return Named::Right;
    case 'D':
      return Named::Left;
    case 'H':
      return Named::Home;
    case 'F':
      return Named::End;
    case 'P':
      return Named::F1;
    case 'Q':
      return Named::F2;
    case 'R':
      return Named::F3;
    case 'S':
      return Named::F4;
    default:
      return std::nullopt;
  }
}

struct TildeKey {
  int number;
  Named key;
  bool shifted;
};

// "ESC [ n ~": the VT220 editing keys and function keys; 25 to 34 are the
// shifted F3 to F10 of the Linux console and rxvt.
constexpr TildeKey kTildeKeys[] = {
    {1, Named::Home, false}, {2, Named::Ins, false},  {3, Named::Del, false},
    {4, Named::End, false},  {5, Named::PgUp, false}, {6, Named::PgDn, false},
    {7, Named::Home, false}, {8, Named::End, false},  {11, Named::F1, false},
    {12, Named::F2, false},  {13, Named::F3, false},  {14, Named::F4, false},
    {15, Named::F5, false},  {17, Named::F6, false},  {18, Named::F7, false},
    {19, Named::F8, false},  {20, Named::F9, false},  {21, Named::F10, false},
    {23, Named::F11, false}, {24, Named::F12, false}, {25, Named::F3, true},
    {26, Named::F4, true},   {28, Named::F5, true},   {29, Named::F6, true},
    {31, Named::F7, true},   {32, Named::F8, true},   {33, Named::F9, true},
    {34, Named::F10, true},
};

// Numeric parameters separated by ';'; nothing if there is anything else
// (private markers such as '<' or '?' belong to reports, not keys).
std::optional<std::vector<int>> parameters(std::string_view text) {
  // An empty field counts as 0, so "1;5" gives 1 and 5 and an empty text gives a single 0. A
  // result therefore has at least one value, which csiKey relies on. A number too large for an int
  // makes the whole text invalid.
  std::vector<int> values;
  while (true) {
    const std::size_t end = std::min(text.find(';'), text.size());
    int value = 0;
    const std::string_view field = text.substr(0, end);
    if (!field.empty()) {
      const auto [ptr, ec] = std::from_chars(field.data(), field.data() + field.size(), value);
      if (ec != std::errc{} || ptr != field.data() + field.size()) return std::nullopt;
    }
    values.push_back(value);
    if (end == text.size()) return values;
    text.remove_prefix(end + 1);
  }
}

// Maps the parameters and final byte of a CSI sequence to a key, or nothing for a sequence that is
// not a known key. SS3 keys come through here too, with parameters made up by decodeEscape.
std::optional<pc::KeyStroke> csiKey(std::string_view parameterText, char final) {
  if (final == 'Z' && parameterText.empty()) return bios_keys::kBackTab;
  const auto values = parameters(parameterText);
  if (!values) return std::nullopt;
  const int first = (*values)[0];
  const Modifiers held = modifiersOf(values->size() > 1 ? (*values)[1] : 1);
  if (final == '~') {
    for (const TildeKey& entry : kTildeKeys) {
      if (entry.number != first) continue;
      Modifiers with = held;
      // The shift built into the number is added to the modifiers held: 25 alone is Shift+F3, and
      // "25;5" is Ctrl+Shift+F3.
      with.shift = with.shift || entry.shifted;
      return bios_keys::named(entry.key, with);
    }
    return std::nullopt;
  }
  const auto key = letterKey(final);
  // Letter keys have a first parameter of 1, or none, which reads as 0. A larger one belongs to
  // something else: the cursor position report ESC [ 24 ; 80 R ends like F3.
  if (!key || first > 1) return std::nullopt;
  return bios_keys::named(*key, held);
}

}  // namespace

KeyDecoder::KeyDecoder(const Sequences& extra, std::chrono::milliseconds escapeDelay,
                       std::optional<HighBytes> highBytes)
    : escapeDelay_(escapeDelay), highBytes_(highBytes) {
  for (const auto& entry : extra) {
    // The table is consulted only when Esc is the first byte held, so other entries could not
    // match; an entry of Esc alone would match every sequence.
    if (entry.first.size() > 1 && entry.first[0] == kEsc) sequences_.push_back(entry);
  }
  sequences_.insert(sequences_.end(), builtIn().begin(), builtIn().end());
  // Longest first; among equals the terminal's own came first and stays so.
  std::stable_sort(sequences_.begin(), sequences_.end(),
                   [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
}

void KeyDecoder::feed(std::string_view bytes) {
  // An empty read is no input and must not restart the wait.
  if (bytes.empty()) return;
  pending_.append(bytes);
  quiet_ = std::chrono::milliseconds{0};
}

void KeyDecoder::wait(std::chrono::milliseconds quiet) {
  // Quiet times add up until bytes arrive: two waits of 20 ms count as 40.
  quiet_ += quiet;
}

// Zero means either that nothing is pending or that the delay is over; in both cases there is
// nothing to wait for.
std::chrono::milliseconds KeyDecoder::timeLeft() const {
  if (pending_.empty() || timedOut()) return std::chrono::milliseconds{0};
  return escapeDelay_ - quiet_;
}

// Returns one key per call, so the caller repeats it until it gets nothing. Dropped bytes are
// passed over within the call, and bytes on hold stay in pending_ for a later feed() or wait().
std::optional<pc::KeyStroke> KeyDecoder::next() {
  while (!pending_.empty()) {
    const auto first = static_cast<std::uint8_t>(pending_[0]);
    Result result;
    if (first == kEsc) {
      result = decodeEscape();
    } else if (first < 0x80) {
      result = Result{Step::Key, 1, bios_keys::fromAscii(first)};
    } else if (highBytes_) {
      result = decodeHighByte();
    } else {
      result = decodeUtf8();
    }
    if (result.step == Step::Hold) return std::nullopt;
    // quiet_ is left alone, so the bytes that remain count as having waited just as long.
    pending_.erase(0, result.length);
    if (result.step == Step::Key) return result.key;
  }
  return std::nullopt;
}

// Tries the table of known sequences first, then the generic CSI and SS3 rules, and last reads Esc
// as a key of its own or as the Alt prefix of the next byte.
KeyDecoder::Result KeyDecoder::decodeEscape() const {
  if (pending_.size() == 1) {
    if (!timedOut()) return Result{Step::Hold};
    return Result{Step::Key, 1, bios_keys::fromAscii(0x1B)};
  }
  const std::string_view held = pending_;
  // Longer entries come first in the table, so by the time one matches, this already tells whether
  // a longer one could still complete.
  bool mayGrow = false;
  for (const auto& [sequence, key] : sequences_) {
    if (sequence.size() > held.size()) {
      mayGrow = mayGrow || sequence.starts_with(held);
    } else if (held.starts_with(sequence)) {
      // A full match still waits while the bytes also begin a longer sequence; after the delay the
      // shorter one is taken.
      if (mayGrow && !timedOut()) return Result{Step::Hold};
      return Result{Step::Key, sequence.size(), key};
    }
  }
  if (mayGrow && !timedOut()) return Result{Step::Hold};

  const char second = held[1];
  if (second == '[') return decodeCsi();
  if (second == 'O') {
    // Old xterms put the modifier digit between: ESC O 5 P is Ctrl+F1.
    const bool modified = held.size() >= 3 && held[2] >= '1' && held[2] <= '9';
    const std::size_t length = modified ? 4 : 3;
    if (held.size() < length) {
      if (!timedOut()) return Result{Step::Hold};
      // After the delay, ESC O 5 is a broken sequence and is dropped, while a bare ESC O falls
      // through to be read as Alt+O.
      if (held.size() > 2) return Result{Step::Dropped, held.size()};
    } else {
      // SS3 ends in a letter: a cursor key, F1 to F4, or keypad Enter.
      const char final = held[length - 1];
      std::optional<pc::KeyStroke> key;
      if (final == 'M' && !modified) {
        key = bios_keys::fromAscii('\r');
      } else if (letterKey(final)) {
        // ESC O 5 P is passed on as "1;5" with P, the form of ESC [ 1 ; 5 P, so both spellings
        // share one rule.
        key = csiKey(modified ? std::string{"1;"} + held[2] : std::string{}, final);
      }
      if (key) return Result{Step::Key, length, *key};
      return Result{Step::Dropped, length};
    }
  }
  // Esc Esc: the first is a key of its own, the second starts afresh.
  if (second == kEsc) return Result{Step::Key, 1, bios_keys::fromAscii(0x1B)};
  if (const auto alt = bios_keys::withAlt(static_cast<std::uint8_t>(second))) {
    return Result{Step::Key, 2, *alt};
  }
  return Result{Step::Dropped, 2};
}

// Scans for the final byte that ends the sequence. When another byte breaks it off, only the bytes
// before that one are dropped, and next() decodes the breaking byte afresh. A lone ESC [ is
// dropped after the delay and not read as an Alt key.
KeyDecoder::Result KeyDecoder::decodeCsi() const {
  std::size_t at = 2;
  while (at < pending_.size()) {
    const auto byte = static_cast<std::uint8_t>(pending_[at]);
    if (byte >= 0x40 && byte <= 0x7E) break;
    // A byte that can stand in no sequence breaks this one off.
    if (byte < 0x20 || byte > 0x3F) return Result{Step::Dropped, at};
    ++at;
  }
  if (at == pending_.size()) {
    if (!timedOut()) return Result{Step::Hold};
    return Result{Step::Dropped, at};
  }
  // In ESC [ 1 ; 5 C the final byte is at 5, so the body is "1;5", the key Ctrl+Right and the
  // length 6.
  const std::string_view body = std::string_view(pending_).substr(2, at - 2);
  const auto key = csiKey(body, pending_[at]);
  // An unknown sequence goes as a whole, or its digits and letters would turn up as typed keys.
  if (!key) return Result{Step::Dropped, at + 1};
  return Result{Step::Key, at + 1, *key};
}

KeyDecoder::Result KeyDecoder::decodeHighByte() const {
  const auto byte = static_cast<unsigned char>(pending_[0]);
  const char32_t code = (*highBytes_)[byte - 0x80];
  // A code of 0 marks a byte without a character in this locale; it is dropped, as is a character
  // that code page 437 lacks.
  const auto character = code == 0 ? std::nullopt : pc::cp437::fromUnicode(code);
  if (!character) return Result{Step::Dropped, 1};
  return Result{Step::Key, 1, pc::KeyStroke{*character, 0x00}};
}

KeyDecoder::Result KeyDecoder::decodeUtf8() const {
  const pc::Utf8Sequence sequence = pc::readUtf8(pending_);
  switch (sequence.kind) {
    case pc::Utf8Sequence::Kind::incomplete:
      // The rest of the character may still be on its way.
      if (!timedOut()) return Result{Step::Hold};
      // Once the delay is over the partial character is given up, so it cannot hold back later
      // keys.
      return Result{Step::Dropped, sequence.length};
    case pc::Utf8Sequence::Kind::malformed:
      return Result{Step::Dropped, sequence.length};
    case pc::Utf8Sequence::Kind::codePoint:
      break;
  }
  const auto character = pc::cp437::fromUnicode(sequence.codePoint);
  if (!character) return Result{Step::Dropped, sequence.length};
  // The bytes C3h A9h (e acute) become the single character 82h, with a length of 2 to remove.
  return Result{Step::Key, sequence.length, pc::KeyStroke{*character, 0x00}};
}

}  // namespace host::terminal
