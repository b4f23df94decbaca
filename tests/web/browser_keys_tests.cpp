#include "browser_keys.h"

#include <gtest/gtest.h>

#include <string>

#include "host/terminal/key_decoder.h"

namespace web {
namespace {

// Each key as the browser reports it, and the bytes a terminal (xterm) sends
// for the same key: the page must type what the terminal front end types.
struct Case {
  BrowserKey event;
  std::string terminalBytes;
};

std::optional<pc::KeyStroke> terminalKey(const std::string& bytes) {
  host::terminal::KeyDecoder decoder;
  decoder.feed(bytes);
  decoder.wait(host::terminal::KeyDecoder::kEscapeDelay);
  return decoder.next();
}

std::string described(const BrowserKey& event) {
  return std::string(event.key) + " (" + std::string(event.code) + ")" +
         (event.shift ? " shift" : "") + (event.ctrl ? " ctrl" : "") + (event.alt ? " alt" : "");
}

TEST(BrowserKeys, TypeWhatTheTerminalTypesForTheSameKey) {
  const Case cases[] = {
      {{"Enter", "Enter"}, "\r"},
      {{"Escape", "Escape"}, "\x1b"},
      {{"Tab", "Tab"}, "\t"},
      {{"Tab", "Tab", true}, "\x1b[Z"},
      {{"Backspace", "Backspace"}, "\x7f"},
      {{"ArrowLeft", "ArrowLeft"}, "\x1b[D"},
      {{"ArrowUp", "ArrowUp", false, false, true}, "\x1b[1;3A"},
      {{"ArrowRight", "ArrowRight", false, true}, "\x1b[1;5C"},
      {{"Home", "Home"}, "\x1b[H"},
      {{"End", "End"}, "\x1b[F"},
      {{"Insert", "Insert"}, "\x1b[2~"},
      {{"Delete", "Delete"}, "\x1b[3~"},
      {{"PageDown", "PageDown"}, "\x1b[6~"},
      {{"F1", "F1"}, "\x1bOP"},
      {{"F5", "F5"}, "\x1b[15~"},
      {{"F12", "F12"}, "\x1b[24~"},
      {{"F1", "F1", true}, "\x1b[1;2P"},
      {{"a", "KeyA"}, "a"},
      {{"Y", "KeyY", true}, "Y"},
      {{"\\", "Backslash"}, "\\"},
      {{"é", "Quote"}, "é"},
      {{"c", "KeyC", false, false, true},
       "\x1b"
       "c"},
      // On a Mac, Option with C types a different letter; the key is still C.
      {{"ç", "KeyC", false, false, true},
       "\x1b"
       "c"},
      {{"1", "Digit1", false, false, true},
       "\x1b"
       "1"},
      {{"a", "KeyA", false, true}, "\x01"},
      {{"]", "BracketRight", false, true}, "\x1d"},
      // AltGr, reported as Ctrl with Alt, types its character.
      {{"@", "KeyQ", false, true, true}, "@"},
  };
  for (const Case& c : cases) {
    const auto expected = terminalKey(c.terminalBytes);
    ASSERT_TRUE(expected.has_value()) << described(c.event);
    EXPECT_EQ(biosKeyOf(c.event), expected) << described(c.event);
  }
}

TEST(BrowserKeys, LeaveToTheBrowserWhatThePcHasNoCodeFor) {
  const BrowserKey cases[] = {
      {"Shift", "ShiftLeft", true},
      {"Dead", "BracketLeft"},
      {"Unidentified", ""},
      {"c", "KeyC", false, false, false, true},  // the system key's chords
      {"€", "KeyE", false, true, true},          // not in code page 437
      {";", "Semicolon", false, false, true},    // Alt with it: only the enhanced BIOS
  };
  for (const BrowserKey& event : cases) {
    EXPECT_EQ(biosKeyOf(event), std::nullopt) << described(event);
  }
}

}  // namespace
}  // namespace web
