#include "host/terminal/capabilities.h"

#include <langinfo.h>
#include <locale.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>
#include <string_view>

#include "host/keys/bios_keys.h"
#include "host/terminal/terminal_unavailable.h"
#include "host/terminal/terminfo_library.h"

namespace host::terminal {

// The BIOS key table of every front end.
namespace bios_keys = keys;

namespace {

using bios_keys::Named;

// tigetstr() answers (char*)-1 for a name that is not a string capability.
std::string stringCapability(const char* name) {
  char* value = terminfoLibrary().getString(name);
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return {};
  return withoutPadding(value);
}

std::string cursorStyle(const std::string& ss, int style) {
  if (ss.empty()) return {};
  const char* value = terminfoLibrary().parameterised(ss.c_str(), style);
  return value ? withoutPadding(value) : "";
}

// The xterm family's Se sets style 2, a steady block, whatever the user had
// chosen; style 0 asks for the terminal's own default, which is the user's.
std::string userCursorShape(const std::string& ss) {
  if (ss.empty()) return {};
  const std::string se = stringCapability("Se");
  if (!se.empty() && se != cursorStyle(ss, 2)) return se;
  return cursorStyle(ss, 0);
}

bool noColorRequested() {
  const char* value = std::getenv("NO_COLOR");
  return value != nullptr && *value != '\0';
}

struct KeyCapability {
  const char* name;
  pc::KeyStroke key;
};

const KeyCapability kKeyCapabilities[] = {
    {"kcuu1", bios_keys::named(Named::Up)},
    {"kcud1", bios_keys::named(Named::Down)},
    {"kcub1", bios_keys::named(Named::Left)},
    {"kcuf1", bios_keys::named(Named::Right)},
    {"khome", bios_keys::named(Named::Home)},
    {"kend", bios_keys::named(Named::End)},
    {"kpp", bios_keys::named(Named::PgUp)},
    {"knp", bios_keys::named(Named::PgDn)},
    {"kich1", bios_keys::named(Named::Ins)},
    {"kdch1", bios_keys::named(Named::Del)},
    {"kf1", bios_keys::named(Named::F1)},
    {"kf2", bios_keys::named(Named::F2)},
    {"kf3", bios_keys::named(Named::F3)},
    {"kf4", bios_keys::named(Named::F4)},
    {"kf5", bios_keys::named(Named::F5)},
    {"kf6", bios_keys::named(Named::F6)},
    {"kf7", bios_keys::named(Named::F7)},
    {"kf8", bios_keys::named(Named::F8)},
    {"kf9", bios_keys::named(Named::F9)},
    {"kf10", bios_keys::named(Named::F10)},
    {"kf11", bios_keys::named(Named::F11)},
    {"kf12", bios_keys::named(Named::F12)},
    {"kcbt", bios_keys::kBackTab},
    {"kent", bios_keys::fromAscii('\r')},
};

// The locale the environment names for characters, as setlocale reads it:
// the first of LC_ALL, LC_CTYPE and LANG that is set and not empty.
std::string_view namedLocale() {
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') return value;
  }
  return {};
}

bool namesUtf8(std::string_view locale) {
  std::string lower(locale);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower.find("utf-8") != std::string::npos || lower.find("utf8") != std::string::npos;
}

}  // namespace

std::string withoutPadding(std::string_view capability) {
  std::string out;
  while (!capability.empty()) {
    const std::size_t start = capability.find("$<");
    out += capability.substr(0, start);
    if (start == std::string_view::npos) break;
    capability.remove_prefix(start);
    // A delay in milliseconds, perhaps with tenths, then * and / in any order.
    std::size_t end = 2;
    while (end < capability.size() &&
           (std::isdigit(static_cast<unsigned char>(capability[end])) || capability[end] == '.' ||
            capability[end] == '*' || capability[end] == '/')) {
      ++end;
    }
    if (end > 2 && end < capability.size() && capability[end] == '>') {
      capability.remove_prefix(end + 1);
    } else {
      out += "$<";
      capability.remove_prefix(2);
    }
  }
  return out;
}

std::chrono::milliseconds escapeDelayOf(const char* value) {
  if (value == nullptr || *value == '\0') return KeyDecoder::kEscapeDelay;
  char* end = nullptr;
  errno = 0;
  const long milliseconds = std::strtol(value, &end, 10);
  if (errno != 0 || *end != '\0' || milliseconds < 1 || milliseconds > 10000) {
    return KeyDecoder::kEscapeDelay;
  }
  return std::chrono::milliseconds{milliseconds};
}

std::optional<KeyDecoder::HighBytes> localeHighBytes() {
  const locale_t user = ::newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
  if (user == static_cast<locale_t>(0)) return std::nullopt;
  const locale_t before = ::uselocale(user);
  std::optional<KeyDecoder::HighBytes> table;
  if (MB_CUR_MAX == 1) {
    KeyDecoder::HighBytes bytes{};
    bool any = false;
    for (int byte = 0x80; byte <= 0xFF; ++byte) {
      const char c = static_cast<char>(byte);
      wchar_t wide = 0;
      std::mbstate_t state{};
      if (std::mbrtowc(&wide, &c, 1, &state) == 1) {
        bytes[byte - 0x80] = static_cast<char32_t>(wide);
        any = true;
      }
    }
    // ASCII (the C locale) has no upper half: its terminal sends UTF-8.
    if (any) table = bytes;
  }
  ::uselocale(before);
  ::freelocale(user);
  return table;
}

bool localeIsUtf8() {
  const locale_t user = ::newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
  // A locale that is named but not installed here, as when a login over SSH
  // brings the client's LANG along: its name still says what the terminal
  // sends and shows.
  if (user == static_cast<locale_t>(0)) return namesUtf8(namedLocale());
  const char* codeset = ::nl_langinfo_l(CODESET, user);
  const bool utf8 = codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
  ::freelocale(user);
  return utf8;
}

Capabilities loadCapabilities(int fd) {
  const char* term = std::getenv("TERM");
  int status = 0;
  if (term == nullptr || *term == '\0') {
    throw TerminalUnavailable(
        "TERM is not set, so the terminal type is not known; set TERM, or "
        "use --keys");
  }
  const TerminfoLibrary& terminfo = terminfoLibrary();
  if (terminfo.setupTerm(term, fd, &status) != OK) {
    throw TerminalUnavailable(std::string("the terminal type '") + term +
                              "' is not known to terminfo; set TERM, or use --keys");
  }
  // Everything is copied out, so the entry goes when this returns; a second
  // call (a test, a session after another) does not leak the first one.
  struct EntryRelease {
    const TerminfoLibrary& terminfo;
    ~EntryRelease() { terminfo.delCurTerm(terminfo.setCurTerm(nullptr)); }
  } release{terminfo};
  if (stringCapability("cup").empty()) {
    throw TerminalUnavailable(std::string("the terminal type '") + term +
                              "' cannot place the cursor; use --keys for a scripted run");
  }

  Capabilities caps;
  OutputTraits& out = caps.output;
  const int colors = terminfo.getNumber("colors");
  out.colors = noColorRequested() || colors < 8 ? 0 : colors >= 16 ? 16 : 8;
  out.utf8 = localeIsUtf8();
  if (!out.utf8) caps.highBytes = localeHighBytes();
  out.wrapsAtOnce = terminfo.getFlag("am") > 0 && terminfo.getFlag("xenl") <= 0;
  out.erasesInBackground = terminfo.getFlag("bce") > 0;
  // UTF-8 has every glyph; the alternate set is for a locale without it.
  const std::string smacs = stringCapability("smacs");
  const std::string rmacs = stringCapability("rmacs");
  if (!out.utf8 && !smacs.empty() && !rmacs.empty()) {
    out.enterLineDrawing = smacs;
    out.leaveLineDrawing = rmacs;
    out.lineDrawing = stringCapability("acsc");
    out.enableLineDrawing = stringCapability("enacs");
  }
  if (const std::string clear = stringCapability("clear"); !clear.empty()) out.clear = clear;
  out.hideCursor = stringCapability("civis");
  out.showCursor = stringCapability("cnorm");
  // DECSCUSR: 1 blinking block, 3 blinking underline, as the PC's cursor blinks.
  const std::string ss = stringCapability("Ss");
  out.blockCursor = cursorStyle(ss, 1);
  out.underlineCursor = cursorStyle(ss, 3);
  caps.resetCursorShape = userCursorShape(ss);

  caps.enterScreen = stringCapability("smcup");
  caps.leaveScreen = stringCapability("rmcup");
  caps.keypadOn = stringCapability("smkx");
  caps.keypadOff = stringCapability("rmkx");
  caps.bellSequence = stringCapability("bel");
  if (caps.bellSequence.empty()) caps.bellSequence.assign(1, '\a');

  for (const KeyCapability& entry : kKeyCapabilities) {
    const std::string sequence = stringCapability(entry.name);
    if (!sequence.empty()) caps.keys.emplace_back(sequence, entry.key);
  }
  caps.escapeDelay = escapeDelayOf(std::getenv("ESCDELAY"));
  return caps;
}

}  // namespace host::terminal
