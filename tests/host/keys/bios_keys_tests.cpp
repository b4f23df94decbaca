/*
 * Pins the character and scan code that a key press reports, reached by several routes: a byte as
 * a terminal sends it, a character with Ctrl or Alt, and a key given by name with the modifiers
 * held. The routes have to agree where they meet, so one test compares withModifiers with
 * fromAscii directly. A combination that has no codes gives nullopt, which is different from a key
 * whose character is 0.
 */
#include "host/keys/bios_keys.h"

#include <gtest/gtest.h>

#include <string>

namespace host::keys {
namespace {

// Printable ASCII appears as itself and other bytes as a decimal number, so a failure on Esc
// prints "byte 27" and sends no control character to the terminal.
std::string shown(std::uint8_t byte) {
  return byte >= 0x20 && byte < 0x7F ? std::string(1, static_cast<char>(byte))
                                     : "byte " + std::to_string(byte);
}

TEST(BiosKeys, AsciiTypesTheCodesOfItsKeyOnAUsKeyboard) {
  struct Case {
    std::uint8_t byte;
    pc::KeyStroke key;
  };
  // Both characters of a key share its scan code: '1' and '!' have 02h. Different bytes can also
  // mean one key: line feed gives the same codes as carriage return, and 7Fh the same as 08h.
  const Case cases[] = {
      // Each row of the keyboard, unshifted and shifted.
      {'1', {'1', 0x02}},
      {'!', {'!', 0x02}},
      {'0', {'0', 0x0B}},
      {'=', {'=', 0x0D}},
      {'+', {'+', 0x0D}},
      {'q', {'q', 0x10}},
      {'}', {'}', 0x1B}},
      {'a', {'a', 0x1E}},
      {'"', {'"', 0x28}},
      {'`', {'`', 0x29}},
      {'~', {'~', 0x29}},
      {'\\', {'\\', 0x2B}},
      {'Z', {'Z', 0x2C}},
      {'?', {'?', 0x35}},
      {' ', {' ', 0x39}},
      // Control bytes: the keys that send them, or Ctrl with a letter.
      {'\r', {0x0D, 0x1C}},
      {'\n', {0x0D, 0x1C}},
      {0x1B, {0x1B, 0x01}},
      {'\t', {0x09, 0x0F}},
      {0x08, {0x08, 0x0E}},
      {0x7F, {0x08, 0x0E}},
      {0x03, {0x03, 0x2E}},
      {0x1A, {0x1A, 0x2C}},
      {0x00, {0x00, 0x03}},
      {0x1D, {0x1D, 0x1B}},
  };
  for (const Case& c : cases) EXPECT_EQ(fromAscii(c.byte), c.key) << shown(c.byte);
}

TEST(BiosKeys, CtrlAndAltWithTheKeyOfACharacter) {
  // H is the 8th letter, so the character is 08h, as for Backspace, but the scan code is 23h, that
  // of the H key, and not 0Eh.
  EXPECT_EQ(withCtrl('h'), (pc::KeyStroke{0x08, 0x23}));
  EXPECT_EQ(withCtrl('M'), (pc::KeyStroke{0x0D, 0x32}));
  // The other keys with a control character, each with its own scan code:
  // Ctrl+[ is not Esc.
  EXPECT_EQ(withCtrl('2'), (pc::KeyStroke{0x00, 0x03}));
  // The control character comes from the shifted character of the key: 6 carries ^, and 5Eh less
  // 40h is 1Eh. In the same way - carries _, which gives 1Fh.
  EXPECT_EQ(withCtrl('6'), (pc::KeyStroke{0x1E, 0x07}));
  EXPECT_EQ(withCtrl('-'), (pc::KeyStroke{0x1F, 0x0C}));
  EXPECT_EQ(withCtrl('['), (pc::KeyStroke{0x1B, 0x1A}));
  EXPECT_EQ(withCtrl('\\'), (pc::KeyStroke{0x1C, 0x2B}));
  EXPECT_EQ(withCtrl(']'), (pc::KeyStroke{0x1D, 0x1B}));
  EXPECT_EQ(withCtrl('1'), std::nullopt);
  EXPECT_EQ(withCtrl('='), std::nullopt);
  // With Alt the character is 0, so the scan code alone names the key. C keeps its usual 2Eh, but
  // 1 moves from 02h to 78h and = from 0Dh to 83h.
  EXPECT_EQ(withAlt('c'), (pc::KeyStroke{0x00, 0x2E}));
  EXPECT_EQ(withAlt('C'), (pc::KeyStroke{0x00, 0x2E}));
  EXPECT_EQ(withAlt('1'), (pc::KeyStroke{0x00, 0x78}));
  EXPECT_EQ(withAlt('='), (pc::KeyStroke{0x00, 0x83}));
  EXPECT_EQ(withAlt(';'), std::nullopt);
}

TEST(BiosKeys, KeysOfACharacterWithModifiers) {
  struct Case {
    CharacterKey key;
    Modifiers held;
    std::optional<pc::KeyStroke> codes;
  };
  using Key = pc::KeyStroke;
  // When Shift and Ctrl are both held with Tab, Ctrl decides: the result is 94h, not kBackTab.
  // Shift leaves Enter as it was, while Ctrl changes its character from 0Dh to 0Ah under the same
  // scan code.
  const Case cases[] = {
      {CharacterKey::Enter, {}, Key{0x0D, 0x1C}},
      {CharacterKey::Enter, {.shift = true}, Key{0x0D, 0x1C}},
      {CharacterKey::Enter, {.ctrl = true}, Key{0x0A, 0x1C}},
      {CharacterKey::Enter, {.alt = true}, std::nullopt},
      {CharacterKey::Backspace, {.ctrl = true}, Key{0x7F, 0x0E}},
      {CharacterKey::Backspace, {.alt = true}, Key{0xF0, 0x0E}},
      {CharacterKey::Tab, {.shift = true}, kBackTab},
      {CharacterKey::Tab, {.ctrl = true}, Key{0x00, 0x94}},
      {CharacterKey::Tab, {.shift = true, .ctrl = true}, Key{0x00, 0x94}},
      {CharacterKey::Tab, {.alt = true}, std::nullopt},
      {CharacterKey::Esc, {.ctrl = true}, Key{0x1B, 0x01}},
      {CharacterKey::Esc, {.alt = true}, Key{0xF0, 0x01}},
      {CharacterKey::Space, {.alt = true}, Key{0x20, 0x39}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(withModifiers(c.key, c.held), c.codes)
        << static_cast<int>(c.key) << " shift " << c.held.shift << " ctrl " << c.held.ctrl
        << " alt " << c.held.alt;
  }
  // Alone, each reports what its byte from a terminal does.
  for (const auto& [key, byte] : {std::pair{CharacterKey::Esc, 0x1B},
                                  {CharacterKey::Backspace, 0x08},
                                  {CharacterKey::Tab, 0x09},
                                  {CharacterKey::Enter, 0x0D},
                                  {CharacterKey::Space, 0x20}}) {
    EXPECT_EQ(withModifiers(key, {}), fromAscii(static_cast<std::uint8_t>(byte))) << byte;
  }
}

TEST(BiosKeys, NamedKeysWithModifiers) {
  struct Case {
    Named key;
    Modifiers held;
    // The scan code is enough here, as the loop expects character 0 for these keys.
    std::uint8_t scan;
  };
  // A modifier can move a key to another scan code: F1 is 3Bh alone and 5Eh with Ctrl. F11 is 85h
  // and does not follow on from F10. Shift leaves Left at 4Bh, and with Alt and Ctrl together Del
  // reports its Alt code, A3h.
  const Case cases[] = {
      {Named::F1, {}, 0x3B},
      {Named::F10, {.shift = true}, 0x5D},
      {Named::F1, {.ctrl = true}, 0x5E},
      {Named::F12, {.alt = true}, 0x8C},
      {Named::F11, {}, 0x85},
      {Named::Home, {}, 0x47},
      {Named::Left, {.shift = true}, 0x4B},
      {Named::Left, {.ctrl = true}, 0x73},
      {Named::Del, {.alt = true, .ctrl = true}, 0xA3},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(named(c.key, c.held), (pc::KeyStroke{0x00, c.scan})) << static_cast<int>(c.key);
  }
}

}  // namespace
}  // namespace host::keys
