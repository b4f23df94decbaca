/*
 * Turns the text of a key script into keystrokes, each a character code with a scan code, reading
 * from left to right. parseKeyScript looks at the next character to decide what it has before it:
 * namedKey resolves what stands between braces and typedCharacter takes plain text, both drawing
 * scan codes from the same US keyboard table. {Ahead} gives no key of its own but marks the next
 * one. Text that cannot be typed throws UsageError, so a caller never gets part of a script.
 */
#include "host/key_script.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <optional>
#include <string>

#include "host/usage_error.h"
#include "pc/cp437.h"
#include "pc/utf8.h"

namespace host {
namespace {

// Scan codes of the US keyboard for the printable ASCII characters 32 to
// 126; shifted characters share the scan code of their key.
constexpr std::array<std::uint8_t, 95> kAsciiScan = {
    0x39, 0x02, 0x28, 0x04, 0x05, 0x06, 0x08, 0x28,  //  !"#$%&'
    0x0A, 0x0B, 0x09, 0x0D, 0x33, 0x0C, 0x34, 0x35,  // ()*+,-./
    0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,  // 01234567
    0x09, 0x0A, 0x27, 0x27, 0x33, 0x0D, 0x34, 0x35,  // 89:;<=>?
    0x03, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22,  // @ABCDEFG
    0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // HIJKLMNO
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11,  // PQRSTUVW
    0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x07, 0x0C,  // XYZ[\]^_
    0x29, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22,  // `abcdefg
    0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // hijklmno
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11,  // pqrstuvw
    0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x29,        // xyz{|}~
};

// The key holds the character code first, then the scan code. Keys that type no character, such as
// the arrows, have character 0 and are told apart by the scan code alone.
struct NamedKey {
  std::string_view name;  // lower case
  pc::KeyStroke key;
};

constexpr std::array<NamedKey, 15> kNamedKeys = {{
    {"enter", {0x0D, 0x1C}},
    {"esc", {0x1B, 0x01}},
    {"tab", {0x09, 0x0F}},
    {"backspace", {0x08, 0x0E}},
    {"space", {0x20, 0x39}},
    {"left", {0x00, 0x4B}},
    {"right", {0x00, 0x4D}},
    {"up", {0x00, 0x48}},
    {"down", {0x00, 0x50}},
    {"home", {0x00, 0x47}},
    {"end", {0x00, 0x4F}},
    {"pgup", {0x00, 0x49}},
    {"pgdn", {0x00, 0x51}},
    {"ins", {0x00, 0x52}},
    {"del", {0x00, 0x53}},
}};

// Changes only ASCII letters, whatever the locale, and leaves the bytes of UTF-8 characters as
// they are.
std::string lowered(std::string_view text) {
  std::string out;
  for (char c : text) out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  return out;
}

// Accepts a text only if all of it is a decimal number that fits unsigned. from_chars stops at the
// first other character, so "12x" is caught by stop, while "+5" and a number too large are caught
// by error.
std::optional<unsigned> number(std::string_view digits) {
  unsigned value = 0;
  const char* end = digits.data() + digits.size();
  auto [stop, error] = std::from_chars(digits.data(), end, value);
  if (digits.empty() || error != std::errc() || stop != end) return std::nullopt;
  return value;
}

// Needs a letter from a to z. The table starts at character 32, so 'a' (97) is entry 65, scan code
// 0x1E.
std::uint8_t letterScan(char lowerLetter) {
  return kAsciiScan[static_cast<unsigned char>(lowerLetter) - 32];
}

std::optional<pc::KeyStroke> namedKey(std::string_view name) {
  const std::string key = lowered(name);
  for (const NamedKey& named : kNamedKeys) {
    if (named.name == key) return named.key;
  }
  if (key.size() >= 2 && key[0] == 'f') {
    const auto n = number(std::string_view(key).substr(1));
    // F1 to F10 have consecutive scan codes: F1 gives 0x3B and F10 gives 0x44.
    if (n && *n >= 1 && *n <= 10) return pc::KeyStroke{0, static_cast<std::uint8_t>(0x3A + *n)};
    // F11 and F12 do not follow on from F10: they give 0x85 and 0x86.
    if (n && (*n == 11 || *n == 12)) return pc::KeyStroke{0, static_cast<std::uint8_t>(0x7A + *n)};
  }
  const bool alt = key.starts_with("alt+");
  const bool ctrl = key.starts_with("ctrl+");
  if (alt || ctrl) {
    const std::string_view rest = std::string_view(key).substr(alt ? 4 : 5);
    if (rest.size() == 1 && rest[0] >= 'a' && rest[0] <= 'z') {
      // Ctrl turns a letter into its place in the alphabet, so Ctrl+C is character 3; Alt gives
      // character 0 and leaves only the scan code.
      const auto character = static_cast<std::uint8_t>(alt ? 0 : rest[0] - 'a' + 1);
      return pc::KeyStroke{character, letterScan(rest[0])};
    }
  }
  if (key.starts_with("char ")) {
    // Position 5 is just past "char ", so further spaces before the number are skipped. {Char }
    // with no number finds nothing and ends up as an unknown name.
    const auto first = key.find_first_not_of(' ', 5);
    if (first != std::string::npos) {
      const std::string_view digits = std::string_view(key).substr(first);
      const auto n = number(digits);
      if (n && *n <= 255) return pc::KeyStroke{static_cast<std::uint8_t>(*n), 0};
      // All digits but too large for a byte (from_chars also fails on a
      // number beyond unsigned): say so rather than call the name unknown.
      if (digits.find_first_not_of("0123456789") == std::string_view::npos) {
        throw UsageError("key script: {" + std::string(name) +
                         "}: the character code is out of range (0 to 255)");
      }
    }
  }
  return std::nullopt;
}

pc::KeyStroke typedCharacter(char32_t codePoint) {
  if (codePoint == U'\t') return {0x09, 0x0F};
  if (codePoint >= 32 && codePoint <= 126) {
    return {static_cast<std::uint8_t>(codePoint), kAsciiScan[codePoint - 32]};
  }
  // Control characters and 127 are refused before the code page is asked, so they can be typed
  // only by name or as {Char N}.
  const auto byte =
      codePoint < 32 || codePoint == 127 ? std::nullopt : pc::cp437::fromUnicode(codePoint);
  if (!byte) {
    std::string shown;
    // A control character is left out of the message, which then shows only its number, such as
    // U+0007.
    if (codePoint >= 32 && codePoint != 127) pc::cp437::appendUtf8(shown, codePoint);
    char hex[16];
    std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(codePoint));
    throw UsageError("key script: " + (shown.empty() ? std::string() : "'" + shown + "' (") + hex +
                     (shown.empty() ? "" : ")") + " cannot be typed; use {Char N}");
  }
  // Keys beyond ASCII are typed as Alt plus the keypad digits: no scan code.
  return {*byte, 0};
}

}  // namespace

std::vector<pc::bios::ScriptedKey> parseKeyScript(std::string_view script) {
  if (script.size() > kMaxKeyScriptBytes) {
    throw UsageError("key script: longer than " +
                     std::to_string(kMaxKeyScriptBytes / (1024 * 1024)) + " MiB");
  }
  std::vector<pc::bios::ScriptedKey> keys;
  // How the next key is to be typed. add() uses it for one key and sets it back, so {Ahead}
  // reaches no further than that key, though line breaks may stand between them.
  auto typed = pc::bios::Typed::WhenAwaited;
  const auto add = [&](pc::KeyStroke key) {
    keys.push_back({key, typed});
    typed = pc::bios::Typed::WhenAwaited;
  };
  const auto aheadWithoutKey = [] {
    return UsageError("key script: {Ahead} must be followed by the key it types ahead");
  };
  std::size_t at = 0;
  while (at < script.size()) {
    const char c = script[at];
    if (c == '\n' || c == '\r') {
      ++at;
    } else if (c == '{' && at + 1 < script.size() && script[at + 1] == '{') {
      // This test comes before the one for a single brace, which would otherwise take "{{" as the
      // start of a name.
      add(typedCharacter(U'{'));
      at += 2;
    } else if (c == '{') {
      const auto close = script.find('}', at);
      if (close == std::string_view::npos) {
        throw UsageError("key script: '{' without a closing '}' (type '{' as {{)");
      }
      const std::string_view name = script.substr(at + 1, close - at - 1);
      // Moves past the brace before the name is looked at, since {Ahead} goes straight back to the
      // top of the loop.
      at = close + 1;
      if (lowered(name) == "ahead") {
        if (typed == pc::bios::Typed::Ahead) throw aheadWithoutKey();
        typed = pc::bios::Typed::Ahead;
        continue;
      }
      const auto key = namedKey(name);
      if (!key) throw UsageError("key script: unknown key name {" + std::string(name) + "}");
      add(*key);
    } else {
      // Nothing else in this branch advances the position: it relies on decodeUtf8 to move it past
      // the character read.
      const auto decoded = pc::decodeUtf8(script, at);
      if (!decoded) throw UsageError("key script: text is not valid UTF-8");
      add(typedCharacter(*decoded));
    }
  }
  // Catches an {Ahead} at the end of the script, where no key came to use it up.
  if (typed == pc::bios::Typed::Ahead) throw aheadWithoutKey();
  return keys;
}

}  // namespace host
