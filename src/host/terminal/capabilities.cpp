#include "host/terminal/capabilities.h"

#include <curses.h>
#include <langinfo.h>
#include <locale.h>
#include <term.h>

#include <cstdlib>
#include <cstring>

#include "host/terminal/bios_keys.h"
#include "host/terminal/terminal_unavailable.h"

namespace host::terminal {

namespace {

using bios_keys::Named;

// tigetstr() answers (char*)-1 for a name that is not a string capability.
std::string stringCapability(const char* name) {
  char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return {};
  return value;
}

std::string cursorStyle(const std::string& ss, int style) {
  if (ss.empty()) return {};
  const char* value = tiparm(ss.c_str(), style);
  return value ? value : "";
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

}  // namespace

bool localeIsUtf8() {
  const locale_t user = ::newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
  if (user == static_cast<locale_t>(0)) return false;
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
  if (setupterm(term, fd, &status) != OK) {
    throw TerminalUnavailable(std::string("the terminal type '") + term +
                              "' is not known to terminfo; set TERM, or use --keys");
  }
  if (stringCapability("cup").empty()) {
    throw TerminalUnavailable(std::string("the terminal type '") + term +
                              "' cannot place the cursor; use --keys for a scripted run");
  }

  Capabilities caps;
  OutputTraits& out = caps.output;
  out.colors = tigetnum("colors") >= 16 ? 16 : 8;
  out.utf8 = localeIsUtf8();
  if (const std::string clear = stringCapability("clear"); !clear.empty()) out.clear = clear;
  out.hideCursor = stringCapability("civis");
  out.showCursor = stringCapability("cnorm");
  // DECSCUSR: 1 blinking block, 3 blinking underline, as the PC's cursor blinks.
  const std::string ss = stringCapability("Ss");
  out.blockCursor = cursorStyle(ss, 1);
  out.underlineCursor = cursorStyle(ss, 3);
  caps.resetCursorShape = ss.empty() ? std::string{} : stringCapability("Se");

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
  return caps;
}

}  // namespace host::terminal
