/*
 * Holds parseKeyScript to two tables: scripts with the exact keys they must give, and scripts it
 * must refuse with a UsageError whose text contains a given fragment. A row stands on its own, so
 * a change to the script language is pinned by adding a row to one table or the other. The last
 * test covers the accepted side of the length limit, whose refused side is a row of the second
 * table.
 */
#include "host/key_script.h"

#include <gtest/gtest.h>

#include "host/usage_error.h"

namespace host {
namespace {

using Keys = std::vector<pc::bios::ScriptedKey>;
constexpr auto kAhead = pc::bios::Typed::Ahead;

TEST(KeyScript, TypesCharactersAndNamedKeys) {
  struct Case {
    const char* script;
    // Character code first, scan code second. Keys without a character, such as the arrows, have
    // character 0 and are told apart by the scan code; {Char 130} is the reverse, a character with
    // scan code 0.
    Keys keys;
  };
  // A line break in a script types nothing: "a\nb\r\n" gives just a and b, so Enter has to be
  // written {Enter}. A doubled opening brace types one brace and a closing brace on its own types
  // itself, so "{{}" gives two keys.
  const Case cases[] = {
      {.script = "", .keys = {}},
      {.script = "aZ1 ", .keys = {{'a', 0x1E}, {'Z', 0x2C}, {'1', 0x02}, {' ', 0x39}}},
      {.script = ":\\", .keys = {{':', 0x27}, {'\\', 0x2B}}},
      {.script = "{Enter}{esc}{TAB}{Backspace}{Space}",
       .keys = {{13, 0x1C}, {27, 0x01}, {9, 0x0F}, {8, 0x0E}, {32, 0x39}}},
      {.script = "{Left}{Right}{Up}{Down}", .keys = {{0, 0x4B}, {0, 0x4D}, {0, 0x48}, {0, 0x50}}},
      {.script = "{Home}{End}{PgUp}{PgDn}{Ins}{Del}",
       .keys = {{0, 0x47}, {0, 0x4F}, {0, 0x49}, {0, 0x51}, {0, 0x52}, {0, 0x53}}},
      {.script = "{F1}{f10}{F11}{F12}", .keys = {{0, 0x3B}, {0, 0x44}, {0, 0x85}, {0, 0x86}}},
      {.script = "{Alt+R}{alt+c}{Ctrl+C}{Ctrl+z}",
       .keys = {{0, 0x13}, {0, 0x2E}, {3, 0x2E}, {26, 0x2C}}},
      // Ctrl with H, I, J and M types the letter's key, not Backspace,
      // Tab or Enter, which send the same bytes from a terminal.
      {.script = "{Ctrl+H}{Ctrl+I}{Ctrl+J}{Ctrl+M}",
       .keys = {{8, 0x23}, {9, 0x17}, {10, 0x24}, {13, 0x32}}},
      // The names people type, and every modified key the PC's table has.
      {.script = "{Return}{Escape}{PageUp}{PageDown}{Insert}{Delete}",
       .keys = {{13, 0x1C}, {27, 0x01}, {0, 0x49}, {0, 0x51}, {0, 0x52}, {0, 0x53}}},
      {.script = "{Shift+Tab}{Alt+1}{Alt+0}{Alt+-}{Alt+=}",
       .keys = {{0, 0x0F}, {0, 0x78}, {0, 0x81}, {0, 0x82}, {0, 0x83}}},
      {.script = "{Shift+F1}{Ctrl+F1}{Alt+F1}{alt+f12}{Ctrl+Left}{Alt+Home}{Shift+Del}",
       .keys = {{0, 0x54}, {0, 0x5E}, {0, 0x68}, {0, 0x8C}, {0, 0x73}, {0, 0x97}, {0, 0x53}}},
      {.script = "{Char 130}{char 0}{Char  255}", .keys = {{130, 0}, {0, 0}, {255, 0}}},
      {.script = "{{}", .keys = {{'{', 0x1A}, {'}', 0x1B}}},
      {.script = "a\nb\r\n", .keys = {{'a', 0x1E}, {'b', 0x30}}},
      {.script = "\t", .keys = {{9, 0x0F}}},
      {.script = "\xC3\xA9", .keys = {{130, 0}}},      // é
      {.script = "\xE2\x96\x88", .keys = {{219, 0}}},  // full block
      // {Ahead} marks only the one key after it, across a line break.
      {.script = "x{Ahead}{Esc}y", .keys = {{'x', 0x2D}, {{27, 0x01}, kAhead}, {'y', 0x15}}},
      {.script = "{ahead}\na{AHEAD}{{", .keys = {{{'a', 0x1E}, kAhead}, {{'{', 0x1A}, kAhead}}},
  };
  for (const Case& c : cases) EXPECT_EQ(parseKeyScript(c.script), c.keys) << c.script;
}

TEST(KeyScript, RefusesWhatCannotBeTypedNamingIt) {
  struct Case {
    // A std::string, unlike in the table above, because one row is built at run time from
    // kMaxKeyScriptBytes.
    std::string script;
    const char* expected;
  };
  // 4294967296 is 2 to the power 32, which cut to 32 bits would be 0 and pass as {Char 0}; the row
  // makes sure it is refused as out of range.
  const Case cases[] = {
      {.script = "{Retrun}", .expected = "{Retrun}; the names are in man fk3-install, KEY SCRIPTS"},
      {.script = "ab{Enter", .expected = "without a closing"},
      {.script = "{}", .expected = "{}"},
      {.script = "{F13}", .expected = "{F13}"},
      {.script = "{F0}", .expected = "{F0}"},
      {.script = "{Ctrl+1}", .expected = "{Ctrl+1}"},
      {.script = "{Shift+A}", .expected = "{Shift+A}"},
      {.script = "{Ctrl+Alt+A}", .expected = "{Ctrl+Alt+A}"},
      {.script = "{Alt+}", .expected = "{Alt+}"},
      {.script = "{Ctrl+AB}", .expected = "{Ctrl+AB}"},
      {.script = "{Char 256}", .expected = "{Char 256}: the character code is out of range"},
      {.script = "{Char 4294967296}",
       .expected = "{Char 4294967296}: the character code is out of range"},
      {.script = "{Char}", .expected = "{Char}"},
      {.script = "{Char x}", .expected = "unknown key name {Char x}"},
      {.script = std::string(kMaxKeyScriptBytes + 1, 'a'), .expected = "longer than 1 MiB"},
      {.script = "\xE2\x82\xAC",
       .expected = "U+20AC"},  // the euro sign has no place in code page 437
      {.script = "\x1B", .expected = "U+001B"},
      {.script = "\xFF", .expected = "UTF-8"},
      {.script = "\xC3", .expected = "UTF-8"},
      {.script = "\xC0\x80", .expected = "UTF-8"},      // overlong
      {.script = "\xED\xA0\x80", .expected = "UTF-8"},  // surrogate
      {.script = "x{Ahead}", .expected = "{Ahead} must be followed"},
      {.script = "{Ahead}{Ahead}x", .expected = "{Ahead} must be followed"},
  };
  for (const Case& c : cases) {
    try {
      parseKeyScript(c.script);
      // Reached when nothing was thrown. Scripts are cut to 40 bytes in the output because one row
      // is over 1 MiB long.
      ADD_FAILURE() << c.script.substr(0, 40) << " was accepted";
    } catch (const UsageError& e) {
      EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos)
          << c.script.substr(0, 40) << ": " << e.what();
    }
  }
}

TEST(KeyScript, TheLongestScriptIsAccepted) {
  // Line breaks type no key, so a script of exactly the greatest length can be checked by an empty
  // result.
  EXPECT_EQ(parseKeyScript(std::string(kMaxKeyScriptBytes, '\n')).size(), 0u);
}

}  // namespace
}  // namespace host
