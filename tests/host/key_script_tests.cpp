/*
 * Checks how parseKeyScript turns a text of plain characters and names in braces into the list of
 * keys to type, and that it throws a UsageError naming what it cannot turn into a key. Expected
 * keys are pairs of character code and scan code, as a PC BIOS reports them.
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
    Keys keys;
  };
  // Keys without a character have code 0 and are told apart by the scan code: Alt+C is 0, 0x2E,
  // while Ctrl+C is 3, 0x2E, from the letter's place in the alphabet. {{ stands for one brace, a
  // lone } for itself, and line breaks type nothing. Characters outside ASCII become their code
  // page 437 number with scan code 0.
  const Case cases[] = {
      {"", {}},
      {"aZ1 ", {{'a', 0x1E}, {'Z', 0x2C}, {'1', 0x02}, {' ', 0x39}}},
      {":\\", {{':', 0x27}, {'\\', 0x2B}}},
      {"{Enter}{esc}{TAB}{Backspace}{Space}",
       {{13, 0x1C}, {27, 0x01}, {9, 0x0F}, {8, 0x0E}, {32, 0x39}}},
      {"{Left}{Right}{Up}{Down}", {{0, 0x4B}, {0, 0x4D}, {0, 0x48}, {0, 0x50}}},
      {"{Home}{End}{PgUp}{PgDn}{Ins}{Del}",
       {{0, 0x47}, {0, 0x4F}, {0, 0x49}, {0, 0x51}, {0, 0x52}, {0, 0x53}}},
      {"{F1}{f10}{F11}{F12}", {{0, 0x3B}, {0, 0x44}, {0, 0x85}, {0, 0x86}}},
      {"{Alt+R}{alt+c}{Ctrl+C}{Ctrl+z}", {{0, 0x13}, {0, 0x2E}, {3, 0x2E}, {26, 0x2C}}},
      {"{Char 130}{char 0}{Char  255}", {{130, 0}, {0, 0}, {255, 0}}},
      {"{{}", {{'{', 0x1A}, {'}', 0x1B}}},
      {"a\nb\r\n", {{'a', 0x1E}, {'b', 0x30}}},
      {"\t", {{9, 0x0F}}},
      {"\xC3\xA9", {{130, 0}}},      // é
      {"\xE2\x96\x88", {{219, 0}}},  // full block
      // {Ahead} marks only the one key after it, across a line break.
      {"x{Ahead}{Esc}y", {{'x', 0x2D}, {{27, 0x01}, kAhead}, {'y', 0x15}}},
      {"{ahead}\na{AHEAD}{{", {{{'a', 0x1E}, kAhead}, {{'{', 0x1A}, kAhead}}},
  };
  for (const Case& c : cases) EXPECT_EQ(parseKeyScript(c.script), c.keys) << c.script;
}

TEST(KeyScript, RefusesWhatCannotBeTypedNamingIt) {
  struct Case {
    std::string script;
    const char* expected;
  };
  // 4294967296 would wrap to 0 in 32 bits and pass as {Char 0}, so it must be refused by its full
  // value.
  const Case cases[] = {
      {"{Return}", "{Return}"},
      {"ab{Enter", "without a closing"},
      {"{}", "{}"},
      {"{F13}", "{F13}"},
      {"{F0}", "{F0}"},
      {"{Alt+1}", "{Alt+1}"},
      {"{Ctrl+AB}", "{Ctrl+AB}"},
      {"{Char 256}", "{Char 256}: the character code is out of range"},
      {"{Char 4294967296}", "{Char 4294967296}: the character code is out of range"},
      {"{Char}", "{Char}"},
      {"{Char x}", "unknown key name {Char x}"},
      {std::string(kMaxKeyScriptBytes + 1, 'a'), "longer than 1 MiB"},
      {"\xE2\x82\xAC", "U+20AC"},  // the euro sign has no place in code page 437
      {"\x1B", "U+001B"},
      {"\xFF", "UTF-8"},
      {"\xC3", "UTF-8"},
      {"\xC0\x80", "UTF-8"},      // overlong
      {"\xED\xA0\x80", "UTF-8"},  // surrogate
      {"x{Ahead}", "{Ahead} must be followed"},
      {"{Ahead}{Ahead}x", "{Ahead} must be followed"},
  };
  for (const Case& c : cases) {
    try {
      parseKeyScript(c.script);
      // Cut to 40 characters, since one of the scripts is over 1 MiB long.
      ADD_FAILURE() << c.script.substr(0, 40) << " was accepted";
    } catch (const UsageError& e) {
      EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos)
          << c.script.substr(0, 40) << ": " << e.what();
    }
  }
}

TEST(KeyScript, TheLongestScriptIsAccepted) {
  // Line breaks count toward the limit but type no key, so exactly kMaxKeyScriptBytes of them pass
  // with an empty result.
  EXPECT_EQ(parseKeyScript(std::string(kMaxKeyScriptBytes, '\n')).size(), 0u);
}

}  // namespace
}  // namespace host
