/*
 * Checks what is learned about a terminal from its terminfo entry and the environment: strings
 * without padding, the character set of the locale, the Escape delay, colours, line drawing and
 * the cursor's shape. ScopedEnv puts variables in place for one scope and restores them, so that
 * neither the tester's settings nor an earlier case shows through. capabilitiesOf builds on it to
 * load the capabilities for a given TERM. The variables have to be set before the call under test,
 * which reads them from the process.
 */
#include "host/terminal/capabilities.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "test_support/temp_dir.h"

namespace host::terminal {
namespace {

// Padding is $<...> around a number, which may have a fraction and the marks * and /. A dollar
// that opens no such group stays: in $$<5> the group starts at the second dollar, so the first one
// is left.
TEST(Padding, IsLeftOutAndNothingElse) {
  struct Case {
    const char* capability;
    const char* sent;
  };
  const Case cases[] = {
      {.capability = "\x1b[H\x1b[J$<50>", .sent = "\x1b[H\x1b[J"},
      {.capability = "\x1b[%i%p1%d;%p2%dH$<5>", .sent = "\x1b[%i%p1%d;%p2%dH"},
      {.capability = "$<2*/>\x1b[K$<1.5>", .sent = "\x1b[K"},
      {.capability = "\x1b[?5h$<100/>\x1b[?5l", .sent = "\x1b[?5h\x1b[?5l"},
      // Not padding: kept as they are.
      {.capability = "$<>", .sent = "$<>"},
      {.capability = "$<5", .sent = "$<5"},
      {.capability = "$<x>", .sent = "$<x>"},
      {.capability = "a$b<5>", .sent = "a$b<5>"},
      {.capability = "$$<5>", .sent = "$"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(withoutPadding(c.capability), c.sent) << c.capability;
  }
}

// Sets an environment variable for the life of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // Copied into a string, since the text getenv points to may not outlive the setenv below.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~ScopedEnv() {
    // A variable that was missing is removed again, not left empty, as the two can mean different
    // things.
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  // Only the pointer is kept, so the name must outlive the object, as a string literal does.
  const char* name_;
  std::optional<std::string> old_;
};

// A null noColor removes NO_COLOR from the environment. The locale goes into LC_ALL because that
// outranks LC_CTYPE and LANG.
Capabilities capabilitiesOf(const char* term, const char* noColor = nullptr,
                            const char* locale = "C") {
  const ScopedEnv termSet("TERM", term);
  const ScopedEnv noColorSet("NO_COLOR", noColor);
  const ScopedEnv localeSet("LC_ALL", locale);
  // /dev/null is not a terminal, so the tests need none to run and what they see comes from the
  // entry and the variables.
  const int fd = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  Capabilities caps = loadCapabilities(fd);
  ::close(fd);
  return caps;
}

// The locale decides between UTF-8 and the terminal's line-drawing set; one
// this machine does not have (a client's LANG brought along over SSH) is
// judged by its name.
TEST(Locale, IsUtf8WhenItIsOrWhenAMissingOneSaysSo) {
  struct Case {
    const char* all;
    const char* ctype;
    const char* lang;
    bool utf8;
  };
  // LC_ALL goes before LC_CTYPE, and that before LANG; an empty value counts as unset, which is
  // why "" lets LANG decide. xx_YY stands for a locale that is not installed, so only its name can
  // tell, in either spelling, UTF-8 or utf8.
  const Case cases[] = {
      {.all = "C.UTF-8", .ctype = nullptr, .lang = nullptr, .utf8 = true},
      {.all = "C", .ctype = nullptr, .lang = "C.UTF-8", .utf8 = false},
      {.all = nullptr, .ctype = nullptr, .lang = "C.UTF-8", .utf8 = true},
      {.all = "xx_YY.UTF-8", .ctype = nullptr, .lang = nullptr, .utf8 = true},
      {.all = nullptr, .ctype = "xx_YY.utf8", .lang = "C", .utf8 = true},
      {.all = "", .ctype = nullptr, .lang = "xx_YY.UTF-8", .utf8 = true},
      {.all = "xx_YY.ISO-8859-1", .ctype = nullptr, .lang = nullptr, .utf8 = false},
      {.all = nullptr, .ctype = nullptr, .lang = nullptr, .utf8 = false},
  };
  for (const Case& c : cases) {
    const ScopedEnv all("LC_ALL", c.all);
    const ScopedEnv ctype("LC_CTYPE", c.ctype);
    const ScopedEnv lang("LANG", c.lang);
    EXPECT_EQ(localeIsUtf8(), c.utf8) << (c.all ? c.all : "-") << " " << (c.ctype ? c.ctype : "-")
                                      << " " << (c.lang ? c.lang : "-");
  }
}

// A terminal in a Latin-1 locale sends é as the one byte E9h. The locale is
// made for the test, where this machine has the means (localedef).
TEST(Locale, ASingleByteCharacterSetGivesWhatItsUpperBytesStandFor) {
  {
    const ScopedEnv all("LC_ALL", "C");
    EXPECT_FALSE(localeHighBytes()) << "ASCII has no upper half";
    // Laid over the C setting above; the two are undone in reverse order, so LC_ALL ends up as it
    // was before the block.
    const ScopedEnv utf8("LC_ALL", "C.UTF-8");
    EXPECT_FALSE(localeHighBytes()) << "UTF-8 is not a single-byte set";
  }
  test_support::TempDir locales("fk3-locales");
  const std::string made = locales.path().string() + "/de_DE.ISO-8859-1";
  if (std::system(("localedef -i de_DE -f ISO-8859-1 '" + made + "' >/dev/null 2>&1").c_str()) !=
      0) {
    GTEST_SKIP() << "localedef cannot make a Latin-1 locale here";
  }
  // LOCPATH makes the C library search the temporary directory, where the locale's directory has
  // the same name as the value given to LC_ALL.
  const ScopedEnv path("LOCPATH", locales.path().c_str());
  const ScopedEnv all("LC_ALL", "de_DE.ISO-8859-1");
  std::optional<KeyDecoder::HighBytes> bytes;
  // Starts as true so that the false expected below can only come from the call.
  bool utf8 = true;
  {
#if defined(__SANITIZE_ADDRESS__)
    // The C library keeps the search path that LOCPATH gives for good once
    // it has loaded a locale through it; that is not this program's leak.
    const __lsan::ScopedDisabler keptByTheCLibrary;
#endif
    bytes = localeHighBytes();
    utf8 = localeIsUtf8();
  }
  ASSERT_TRUE(bytes);
  // The table begins at byte 80h, so E9h is entry 105. In Latin-1 a byte equals its code point.
  EXPECT_EQ((*bytes)[0xE9 - 0x80], U'\u00E9');
  EXPECT_EQ((*bytes)[0xA3 - 0x80], U'\u00A3');
  EXPECT_FALSE(utf8);
}

// Whole numbers from 1 to 10000 are taken. Anything else falls back to the default and is not cut
// to the nearest limit: 10001 gives the default, not 10000, and 100ms is refused for its trailing
// letters.
TEST(EscapeDelay, IsWhatEscdelayAsksForWithinReason) {
  struct Case {
    const char* value;
    int milliseconds;
  };
  constexpr int kDefault = static_cast<int>(KeyDecoder::kEscapeDelay.count());
  const Case cases[] = {
      {.value = nullptr, .milliseconds = kDefault}, {.value = "", .milliseconds = kDefault},
      {.value = "200", .milliseconds = 200},        {.value = "1", .milliseconds = 1},
      {.value = "10000", .milliseconds = 10000},    {.value = "10001", .milliseconds = kDefault},
      {.value = "0", .milliseconds = kDefault},     {.value = "-5", .milliseconds = kDefault},
      {.value = "100ms", .milliseconds = kDefault}, {.value = "fast", .milliseconds = kDefault},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(escapeDelayOf(c.value).count(), c.milliseconds) << (c.value ? c.value : "unset");
  }
}

TEST(TerminfoEntry, Vt100SendsNoPaddingNoColoursAndDrawsLines) {
  // The locale defaults to C here, without which the line-drawing strings would be empty, as the
  // UTF-8 half of the test shows.
  const Capabilities caps = capabilitiesOf("vt100");
  for (const std::string& sent : {caps.output.clear, caps.enterScreen, caps.keypadOn,
                                  caps.keypadOff, caps.output.enterLineDrawing}) {
    EXPECT_EQ(sent.find("$<"), std::string::npos) << sent;
  }
  EXPECT_EQ(caps.output.clear, "\x1b[H\x1b[J");
  EXPECT_EQ(caps.output.colors, 0);
  EXPECT_EQ(caps.output.enterLineDrawing, "\x0e");
  EXPECT_EQ(caps.output.leaveLineDrawing, "\x0f");
  // Makes ASCII the G0 set and line drawing G1. The shift characters 0Eh and 0Fh only switch
  // between those two, so they depend on this being sent first.
  EXPECT_EQ(caps.output.enableLineDrawing, "\x1b(B\x1b)0");
  // The string is made of pairs, a VT100 line-drawing letter and the byte to send for it; q is the
  // horizontal line.
  EXPECT_NE(caps.output.lineDrawing.find("qq"), std::string::npos);
  // No way to set the cursor's shape, so none to put back.
  EXPECT_EQ(caps.resetCursorShape, "");
  // With UTF-8 every glyph is there without the alternate set.
  const Capabilities utf8 = capabilitiesOf("vt100", nullptr, "C.UTF-8");
  EXPECT_TRUE(utf8.output.utf8);
  EXPECT_EQ(utf8.output.enterLineDrawing, "");
  EXPECT_EQ(utf8.output.lineDrawing, "");
}

// An entry with 256 colours counts as 16. NO_COLOR turns colours off whatever its text, but not
// when it is empty.
TEST(TerminfoEntry, ColoursUnlessNoColorIsSet) {
  struct Case {
    const char* term;
    const char* noColor;
    int colors;
  };
  const Case cases[] = {
      {.term = "xterm-256color", .noColor = nullptr, .colors = 16},
      {.term = "xterm", .noColor = nullptr, .colors = 8},
      {.term = "xterm-256color", .noColor = "1", .colors = 0},
      {.term = "xterm-256color", .noColor = "", .colors = 16},
      {.term = "linux", .noColor = "yes", .colors = 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(capabilitiesOf(c.term, c.noColor).output.colors, c.colors)
        << c.term << " NO_COLOR=" << (c.noColor ? c.noColor : "(unset)");
  }
}

TEST(TerminfoEntry, TheUsersCursorShapeComesBackNotASteadyBlock) {
  // Their Se is style 2, a steady block; style 0 is the terminal's default.
  for (const char* term : {"xterm-256color", "tmux-256color"}) {
    const Capabilities caps = capabilitiesOf(term);
    EXPECT_EQ(caps.resetCursorShape, "\x1b[0 q") << term;
    // Style 1 is the blinking block.
    EXPECT_EQ(caps.output.blockCursor, "\x1b[1 q") << term;
  }
}

}  // namespace
}  // namespace host::terminal
