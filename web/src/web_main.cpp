// The page's entry points. The page starts a run with fk3_run (through
// Asyncify, so it returns a promise) and, while the run waits, hands it keys
// and stop requests; between runs the last screen and message stay readable.

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "browser_keys.h"
#include "host/exit_status.h"
#include "web_run.h"

namespace {

std::unique_ptr<web::InstallerRun> current;
std::string screenText;
std::string exitMeaning;

// The page writes the keydown event's `key` and `code` here, as UTF-8.
constexpr std::size_t kKeyTextSize = 64;
std::array<char, 2 * kKeyTextSize> keyText{};

enum Modifier : int { kShift = 1, kCtrl = 2, kAlt = 4, kMeta = 8 };

std::string_view textAt(std::size_t offset) {
  const char* text = keyText.data() + offset;
  std::size_t length = 0;
  while (length < kKeyTextSize && text[length] != '\0') ++length;
  return {text, length};
}

}  // namespace

extern "C" {

// Runs the installer with these options, one to a line, and gives its exit
// status, or -1 when fk3_stop ended it.
EMSCRIPTEN_KEEPALIVE int fk3_run(const char* options) {
  std::vector<std::string> arguments;
  std::string_view rest(options);
  while (!rest.empty()) {
    const std::size_t end = std::min(rest.find('\n'), rest.size());
    if (end > 0) arguments.emplace_back(rest.substr(0, end));
    rest.remove_prefix(std::min(end + 1, rest.size()));
  }
  current = std::make_unique<web::InstallerRun>(std::move(arguments));
  return current->run();
}

EMSCRIPTEN_KEEPALIVE char* fk3_key_text() {
  return keyText.data();
}

// The key written at fk3_key_text, with the modifiers held. Says whether the
// PC's keyboard has a code for it, and so whether the page should keep it
// from the browser.
EMSCRIPTEN_KEEPALIVE int fk3_key(int modifiers) {
  keyText[kKeyTextSize - 1] = keyText[2 * kKeyTextSize - 1] = '\0';
  const web::BrowserKey event{textAt(0),
                              textAt(kKeyTextSize),
                              (modifiers & kShift) != 0,
                              (modifiers & kCtrl) != 0,
                              (modifiers & kAlt) != 0,
                              (modifiers & kMeta) != 0};
  const auto key = web::biosKeyOf(event);
  if (!key) return 0;
  if (current) current->press(*key);
  return 1;
}

EMSCRIPTEN_KEEPALIVE void fk3_stop() {
  if (current) current->stop();
}

EMSCRIPTEN_KEEPALIVE const char* fk3_screen_text() {
  screenText = current ? current->screenText() : std::string();
  return screenText.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* fk3_message() {
  return current ? current->ending().complaint.c_str() : "";
}

// What an exit status means, in the words the command line uses.
EMSCRIPTEN_KEEPALIVE const char* fk3_exit_meaning(int status) {
  exitMeaning = host::exitMeaning(status);
  return exitMeaning.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* fk3_installed_directory() {
  return current ? current->installedDirectory().c_str() : "";
}

}  // extern "C"
