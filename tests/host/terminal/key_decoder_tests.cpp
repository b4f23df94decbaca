/*
 * Feeds a KeyDecoder the raw bytes a terminal sends for its keys and compares what comes out with
 * the keystrokes a PC BIOS would report. Time is simulated: the decoder learns of a pause only
 * through wait(), so the edge of the Esc delay is tested to the millisecond without sleeping.
 * Table tests go through check(), which gives each case a new decoder, and decode(), which
 * alternates feed(), next() and wait(). The last three tests drive a decoder by hand, because they
 * look at its state between steps or build it with other settings.
 */
#include "host/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace host::terminal {
namespace {

using std::chrono::milliseconds;

// Bytes that arrive together, then the quiet time before the next arrive.
struct Arrival {
  std::string bytes;
  // Passed to wait() after the bytes. At 0 no time passes, so an unfinished sequence stays held
  // for the next arrival.
  int quietMs = 0;
};

// One row of a table: the arrivals in order, and exactly the keys they must give, in order. An
// empty key list means that nothing may be typed.
struct Case {
  const char* name;
  std::vector<Arrival> input;
  // For example 0x1E61 is scan code 1Eh with 'a' (61h), and 0x4800 is Up, a key with scan code 48h
  // and no character.
  std::vector<std::uint16_t> keys;  // scan * 256 + character
};

// Makes input readable in a failure message: printable ASCII stays, other bytes become \xNN, so
// Esc [ A reads \x1B[A. The loop variable is unsigned so that C3h prints as C3 and is not
// sign-extended into a longer number.
std::string shown(const std::string& bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    }
  }
  return out;
}

// A key as the BIOS buffer holds it: the scan code above the character.
std::uint16_t asWord(const pc::KeyStroke& key) {
  return static_cast<std::uint16_t>(key.scan << 8 | key.character);
}

// Empties the decoder after the bytes and again after the pause, since either can settle a key:
// "a" is known at once, a lone Esc only when its delay has passed. Bytes still held at the end are
// not flushed, so a case that ends in a partial sequence yields no key for it.
std::vector<std::uint16_t> decode(KeyDecoder& decoder, const std::vector<Arrival>& input) {
  std::vector<std::uint16_t> keys;
  for (const Arrival& arrival : input) {
    decoder.feed(arrival.bytes);
    while (const auto key = decoder.next()) keys.push_back(asWord(*key));
    decoder.wait(milliseconds{arrival.quietMs});
    while (const auto key = decoder.next()) keys.push_back(asWord(*key));
  }
  return keys;
}

void check(const std::vector<Case>& cases, const KeyDecoder::Sequences& terminal = {}) {
  for (const Case& c : cases) {
    // A new decoder for each case, so bytes held at the end of one cannot join the next.
    KeyDecoder decoder(terminal);
    std::string described;
    for (const Arrival& a : c.input)
      described += shown(a.bytes) + " +" + std::to_string(a.quietMs) + "ms ";
    EXPECT_EQ(decode(decoder, c.input), c.keys) << c.name << ": " << described;
  }
}

// Taken from the decoder so that the cases at kDelay and kDelay - 1 stay on the two sides of the
// limit if it changes. The case that waits 10, 10 and 5 ms does need a delay of 25 ms or less.
constexpr int kDelay = static_cast<int>(KeyDecoder::kEscapeDelay.count());

// A shifted character keeps the scan code of its key: '1' and '!' both carry 02h. Characters
// beyond ASCII have scan code 0 and their code page 437 byte. The overlong case, E0 81 A2, would
// come to 62h, 'b', if its bits were merely put together; it must give nothing.
TEST(KeyDecoder, TypedCharactersCarryTheirKeysScanCode) {
  check({
      {"lower case", {{"a"}}, {0x1E61}},
      {"upper case", {{"A"}}, {0x1E41}},
      {"digit", {{"1"}}, {0x0231}},
      {"shifted digit", {{"!@"}}, {0x0221, 0x0340}},
      {"punctuation",
       {{"-=[];'`\\,./"}},
       {0x0C2D, 0x0D3D, 0x1A5B, 0x1B5D, 0x273B, 0x2827, 0x2960, 0x2B5C, 0x332C, 0x342E, 0x352F}},
      {"shifted punctuation",
       {{"_+{}:\"~|<>?"}},
       {0x0C5F, 0x0D2B, 0x1A7B, 0x1B7D, 0x273A, 0x2822, 0x297E, 0x2B7C, 0x333C, 0x343E, 0x353F}},
      {"space", {{" "}}, {0x3920}},
      {"Enter as CR", {{"\r"}}, {0x1C0D}},
      {"Enter as LF", {{"\n"}}, {0x1C0D}},
      {"Backspace as DEL", {{"\x7f"}}, {0x0E08}},
      {"Backspace as BS", {{"\b"}}, {0x0E08}},
      {"Tab", {{"\t"}}, {0x0F09}},
      {"Ctrl+A, Ctrl+C, Ctrl+Z", {{"\x01\x03\x1a"}}, {0x1E01, 0x2E03, 0x2C1A}},
      {"Ctrl+@ and Ctrl+backslash", {{std::string("\0\x1c", 2)}}, {0x0300, 0x2B1C}},
      {"UTF-8 letter as its code page 437 byte", {{"\xC3\xA9"}}, {0x0082}},
      {"UTF-8 split over two reads", {{"\xC3", 5}, {"\xA9"}}, {0x0082}},
      // 240 with scan code 0 is a character like any other, not a key the
      // BIOS drops.
      {"U+2261 as code page 437's 240", {{"\xE2\x89\xA1"}}, {0x00F0}},
      {"character outside code page 437 dropped",
       {{"\xE2\x82\xAC"
         "b"}},
       {0x3062}},
      {"stray continuation byte dropped",
       {{"\xA9"
         "b"}},
       {0x3062}},
      {"UTF-8 cut off dropped after the delay", {{"\xC3", kDelay}, {"b"}}, {0x3062}},
      {"overlong form of a letter dropped", {{"\xE0\x81\xA2"}}, {}},
  });
}

// Esc is ambiguous until more bytes or enough quiet follow. At kDelay - 1 an 'x' still joins it as
// Alt+X (2D00h, character 0); at kDelay the Esc is already a key and 'x' is typed separately. Esc
// O also opens function key sequences, so it becomes Alt+O only after the delay. An Alt
// combination without a BIOS code takes its second byte with it: the DEL does not turn into a
// Backspace.
TEST(KeyDecoder, EscWaitsForTheDelayAndAltTakesTheNextCharacter) {
  check({
      {"Esc not yet decided", {{"\x1b", kDelay - 1}}, {}},
      {"Esc after the delay", {{"\x1b", kDelay}}, {0x011B}},
      {"Esc decided over several waits", {{"\x1b", 10}, {"", 10}, {"", 5}}, {0x011B}},
      {"Alt+letter", {{"\x1bx"}}, {0x2D00}},
      {"Alt+R and Alt+C",
       {{"\x1br\x1b"
         "C"}},
       {0x1300, 0x2E00}},
      {"Alt+digits, minus and equals",
       {{"\x1b"
         "1\x1b"
         "0\x1b-\x1b="}},
       {0x7800, 0x8100, 0x8200, 0x8300}},
      {"letter after the delay is a key of its own", {{"\x1b", kDelay}, {"x"}}, {0x011B, 0x2D78}},
      {"letter within the delay makes Alt", {{"\x1b", kDelay - 1}, {"x"}}, {0x2D00}},
      {"Esc Esc", {{"\x1b\x1b", kDelay}}, {0x011B, 0x011B}},
      {"Esc O alone is Alt+O", {{"\x1bO", kDelay}}, {0x1800}},
      {"Alt with a key the plain BIOS lacks dropped",
       {{"\x1b\x7f"
         "a"}},
       {0x1E61}},
  });
}

// The number after the semicolon is the modifier: 2 for Shift, 3 for Alt, 5 for Ctrl. Thus Esc [ 1
// ; 5 D is Ctrl+Left, 7300h, while Shift+Up has no code of its own and falls back to plain Up,
// 4800h.
TEST(KeyDecoder, XtermSequences) {
  check({
      {"arrows, normal mode", {{"\x1b[A\x1b[B\x1b[C\x1b[D"}}, {0x4800, 0x5000, 0x4D00, 0x4B00}},
      {"arrows, keypad mode", {{"\x1bOA\x1bOB\x1bOC\x1bOD"}}, {0x4800, 0x5000, 0x4D00, 0x4B00}},
      {"Home and End", {{"\x1b[H\x1b[F\x1bOH\x1bOF"}}, {0x4700, 0x4F00, 0x4700, 0x4F00}},
      {"Ins, Del, PgUp, PgDn",
       {{"\x1b[2~\x1b[3~\x1b[5~\x1b[6~"}},
       {0x5200, 0x5300, 0x4900, 0x5100}},
      {"F1 to F4", {{"\x1bOP\x1bOQ\x1bOR\x1bOS"}}, {0x3B00, 0x3C00, 0x3D00, 0x3E00}},
      {"F5 to F10",
       {{"\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~"}},
       {0x3F00, 0x4000, 0x4100, 0x4200, 0x4300, 0x4400}},
      {"F11 and F12", {{"\x1b[23~\x1b[24~"}}, {0x8500, 0x8600}},
      {"Shift+F1, Ctrl+F2, Alt+F5", {{"\x1b[1;2P\x1b[1;5Q\x1b[15;3~"}}, {0x5400, 0x5F00, 0x6C00}},
      {"Shift+F12", {{"\x1b[24;2~"}}, {0x8800}},
      {"Ctrl+Left, Ctrl+End, Ctrl+PgDn",
       {{"\x1b[1;5D\x1b[1;5F\x1b[6;5~"}},
       {0x7300, 0x7500, 0x7600}},
      {"Shift with a grey arrow is the arrow", {{"\x1b[1;2A"}}, {0x4800}},
      {"Alt+Del", {{"\x1b[3;3~"}}, {0xA300}},
      {"Shift+Tab", {{"\x1b[Z"}}, {0x0F00}},
      {"old xterm Ctrl+F1", {{"\x1bO5P"}}, {0x5E00}},
      {"keypad Enter", {{"\x1bOM"}}, {0x1C0D}},
      {"sequence and a letter in one read", {{"\x1b[Aq"}}, {0x4800, 0x1071}},
  });
}

// The console's F1 to F5 have a second bracket where other sequences would end, so the decoder
// must read one byte more: Esc [ [ A is F1, not an unknown sequence followed by a typed 'A'.
TEST(KeyDecoder, TmuxAndLinuxConsoleSequences) {
  check({
      {"tmux Home and End", {{"\x1b[1~\x1b[4~"}}, {0x4700, 0x4F00}},
      {"rxvt Home and End", {{"\x1b[7~\x1b[8~"}}, {0x4700, 0x4F00}},
      {"console F1 to F5",
       {{"\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E"}},
       {0x3B00, 0x3C00, 0x3D00, 0x3E00, 0x3F00}},
      {"console Shift+F3 and Shift+F10", {{"\x1b[25~\x1b[34~"}}, {0x5600, 0x5D00}},
      {"console arrows", {{"\x1b[A\x1b[D"}}, {0x4800, 0x4B00}},
  });
}

// An unknown sequence must be swallowed up to its final byte and no further; the 'x' behind it
// shows that both hold. When the delay cuts off Esc [, those two bytes are dropped and a later 'A'
// is a letter, not Up. A control byte inside a sequence ends it and still counts as a key, here
// Enter.
TEST(KeyDecoder, SplitAndUnknownSequences) {
  check({
      {"split within the delay", {{"\x1b[", 10}, {"1;5", 10}, {"C"}}, {0x7400}},
      {"console F1 split after its second bracket", {{"\x1b[[", 10}, {"A"}}, {0x3B00}},
      {"cut off at the delay: dropped, the rest typed", {{"\x1b[", kDelay}, {"A"}}, {0x1E41}},
      {"unknown number", {{"\x1b[99~x"}}, {0x2D78}},
      {"unknown final", {{"\x1b[1;5Jx"}}, {0x2D78}},
      {"mouse report", {{"\x1b[<0;3;4Mx"}}, {0x2D78}},
      {"device attributes report", {{"\x1b[?1;2cx"}}, {0x2D78}},
      {"focus in", {{"\x1b[Ix"}}, {0x2D78}},
      {"unknown SS3", {{"\x1bO~x"}}, {0x2D78}},
      {"unknown SS3 with modifier", {{"\x1bO5~x"}}, {0x2D78}},
      {"control byte breaks a sequence off", {{"\x1b[1\r"}}, {0x1C0D}},
      {"partial sequence held, not typed", {{"\x1b[1;5", 0}}, {}},
  });
}

TEST(KeyDecoder, TerminalsOwnSequencesWin) {
  // KeyStroke takes the character first and the scan code second, the reverse of the words in the
  // tables: {0x00, 0x4F} is expected as 0x4F00.
  const KeyDecoder::Sequences terminal = {
      {"\x1bOw", pc::KeyStroke{0x00, 0x4F}},    // an End the rules do not know
      {"\x1b[11~", pc::KeyStroke{0x00, 0x3C}},  // F1's usual sequence, here F2
      {"x", pc::KeyStroke{0x00, 0x01}},         // only sequences that start with Esc count
  };
  check(
      {
          {"sequence of its own", {{"\x1bOw"}}, {0x4F00}},
          {"sequence taken over", {{"\x1b[11~"}}, {0x3C00}},
          {"plain byte unaffected", {{"x"}}, {0x2D78}},
          {"prefix of its own is held", {{"\x1b[11", 10}, {"~"}}, {0x3C00}},
      },
      terminal);
}

TEST(KeyDecoder, TimeLeftCountsDownWhileHolding) {
  KeyDecoder decoder;
  EXPECT_FALSE(decoder.holding());
  decoder.feed("\x1b");
  // next() has to find nothing here: the Esc may yet start a sequence, and it is this held byte
  // that the time left applies to.
  EXPECT_FALSE(decoder.next());
  EXPECT_TRUE(decoder.holding());
  EXPECT_EQ(decoder.timeLeft(), KeyDecoder::kEscapeDelay);
  decoder.wait(milliseconds{10});
  EXPECT_EQ(decoder.timeLeft(), KeyDecoder::kEscapeDelay - milliseconds{10});
  // New bytes restart the count.
  decoder.feed("[");
  EXPECT_FALSE(decoder.next());
  EXPECT_EQ(decoder.timeLeft(), KeyDecoder::kEscapeDelay);
  decoder.feed("B");
  // The three separately fed bytes make one key, Down, and nothing remains to be timed.
  EXPECT_EQ(decoder.next(), (pc::KeyStroke{0x00, 0x50}));
  EXPECT_FALSE(decoder.holding());
}

// In a single-byte character set, an upper byte is a character of its own,
// and what UTF-8 would read as the start of a sequence is one too.
TEST(KeyDecoder, UpperBytesOfASingleByteSetAreItsCharacters) {
  KeyDecoder::HighBytes latin1{};
  // Entry 0 stands for byte 80h, hence the subtraction. Latin-1 bytes equal their code points, so
  // E9h maps to U+00E9. The counter is an int because an 8-bit one could never pass FFh to end the
  // loop.
  for (int byte = 0x80; byte <= 0xFF; ++byte) latin1[byte - 0x80] = static_cast<char32_t>(byte);
  KeyDecoder decoder({}, KeyDecoder::kEscapeDelay, latin1);
  // é; then Ã and © (UTF-8 for é), which code page 437 lacks; ñ; x.
  decoder.feed("\xE9\xC3\xA9\xF1x");
  EXPECT_EQ(decoder.next(), (pc::KeyStroke{0x82, 0x00}));
  // Getting ñ straight after the first é shows that C3 A9 was not joined as UTF-8, which would
  // have given a second 82h. The 'x' that follows shows that F1h did not wait for continuation
  // bytes.
  EXPECT_EQ(decoder.next(), (pc::KeyStroke{0xA4, 0x00}));
  EXPECT_EQ(decoder.next(), (pc::KeyStroke{'x', 0x2D}));
  EXPECT_FALSE(decoder.next());
}

// Over a slow link the bytes of one key can arrive far apart; a decoder
// given a longer delay (ESCDELAY) still makes them one key, and decides a
// lone Esc only after that delay.
TEST(KeyDecoder, ALongerEscapeDelayKeepsASlowSequenceOneKey) {
  KeyDecoder decoder({}, milliseconds{300});
  decoder.feed("\x1b");
  // Longer than the default delay, which would already have made this a lone Esc and left "[A" to
  // be typed as characters.
  decoder.wait(milliseconds{200});
  EXPECT_FALSE(decoder.next());
  decoder.feed("[A");
  EXPECT_EQ(decoder.next(), (pc::KeyStroke{0x00, 0x48}));
  decoder.feed("\x1b");
  decoder.wait(milliseconds{299});
  EXPECT_FALSE(decoder.next());
  // Waits add up: 299 ms leave the Esc open, and one more reaches the 300 exactly, which is enough
  // to decide it.
  decoder.wait(milliseconds{1});
  EXPECT_EQ(decoder.next(), (pc::KeyStroke{0x1B, 0x01}));
}

}  // namespace
}  // namespace host::terminal
