// The page's entry points. The page starts a run with fk3_run (through
// Asyncify, so it returns a promise) and, while the run waits, hands it keys
// and stop requests; between runs the last screen and message stay readable.

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "browser_keys.h"
#include "host/exit_status.h"
#include "host/key_script.h"
#include "image_problem.h"
#include "web_run.h"

namespace {

std::unique_ptr<web::InstallerRun> current;
std::string screenText;
std::string exitMeaning;
std::string problem;
std::vector<std::uint8_t> screenshot;
int screenshotWidth = 0;
int screenshotHeight = 0;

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

// How the last run ended, in the page's words.
EMSCRIPTEN_KEEPALIVE const char* fk3_ending_words() {
  return current ? current->endingWords().c_str() : "";
}

// The cursor's row * 256 + column (1-based), or 0 while it is hidden.
EMSCRIPTEN_KEEPALIVE int fk3_cursor() {
  const auto at = current ? current->cursor() : std::nullopt;
  return at ? at->first * 256 + at->second : 0;
}

// 0 white, 1 green, 2 amber, as --screen-phosphor names them.
EMSCRIPTEN_KEEPALIVE void fk3_set_phosphor(int phosphor) {
  if (current && phosphor >= 0 && phosphor <= 2) {
    current->setPhosphor(static_cast<host::picture::Phosphor>(phosphor));
  }
}

// The screen as --screen FILE.png draws it (aspect 0 native, 1 4:3), as RGBA
// pixels for the page to encode; fk3_screenshot_width and _height give its
// size. Null before the first run.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* fk3_screenshot(int aspect) {
  if (!current) return nullptr;
  screenshot = current->screenshot(
      aspect == 1 ? host::picture::Aspect::FourByThree : host::picture::Aspect::Native,
      screenshotWidth, screenshotHeight);
  return screenshot.empty() ? nullptr : screenshot.data();
}
EMSCRIPTEN_KEEPALIVE int fk3_screenshot_width() {
  return screenshotWidth;
}
EMSCRIPTEN_KEEPALIVE int fk3_screenshot_height() {
  return screenshotHeight;
}

// Why the file at `path` cannot be a drive's disk, after "not a FAT disk
// image: "; empty when it can.
EMSCRIPTEN_KEEPALIVE const char* fk3_image_problem(const char* path) {
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  struct stat info {};
  if (fd < 0 || ::fstat(fd, &info) != 0) {
    if (fd >= 0) ::close(fd);
    problem = "it cannot be read";
    return problem.c_str();
  }
  const auto read = [fd](std::uint64_t offset, std::span<std::uint8_t> buffer) {
    return ::pread(fd, buffer.data(), buffer.size(), static_cast<off_t>(offset)) ==
           static_cast<ssize_t>(buffer.size());
  };
  problem = web::diskImageProblem(read, static_cast<std::uint64_t>(info.st_size)).value_or("");
  ::close(fd);
  return problem.c_str();
}

// Why a link's key script cannot be typed, in the command line's words;
// empty when it can.
EMSCRIPTEN_KEEPALIVE const char* fk3_key_script_problem(const char* script) {
  try {
    host::parseKeyScript(script);
    problem.clear();
  } catch (const std::exception& error) {
    problem = error.what();
  }
  return problem.c_str();
}

}  // extern "C"
